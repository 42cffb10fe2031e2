// The table that both benchmark programs print: a row per figure, with PASS or MISS where the
// figure has a target.
#pragma once

#include <cstdio>
#include <optional>

namespace corvanta::bench {

inline constexpr int kWhatWidth = 64;
inline constexpr int kTargetWidth = 18;

// A row: what was measured, its value in `unit` (n/a when it could not be had), the target
// as text, and whether it was met (nullopt: nothing to judge).
inline void Row(const char* what, std::optional<double> value, const char* unit, const char* target,
                std::optional<bool> pass) {
  char shown[32] = "n/a";
  if (value) std::snprintf(shown, sizeof shown, "%.3g%s", *value, unit);
  std::printf("%-*s %12s   %-*s %s\n", kWhatWidth, what, shown, kTargetWidth, target,
              !value || !pass ? "-" : (*pass ? "PASS" : "MISS"));
}

// The heading of the ratios below the raw figures.
inline void RatioHeading() {
  std::printf("\n%-*s %12s   %-*s %s\n", kWhatWidth, "Ratio", "measured", kTargetWidth, "target",
              "result");
}

// a / b, when both were measured.
inline std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

}  // namespace corvanta::bench
