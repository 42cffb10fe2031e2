#include "window/Formats.h"

#include <cstdio>

namespace corvanta::window {

std::string FormatNumber(std::int64_t value, const std::string& separator) {
  if (value == 0) return {};
  // Magnitude as unsigned so that the most negative value has a magnitude too.
  std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string FormatDate(const platform::LocalDateTime& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d %02d:%02d", t.Day, t.Month,
                ((t.Year % 100) + 100) % 100, t.Hour, t.Minute);
  return buffer;
}

}  // namespace corvanta::window
