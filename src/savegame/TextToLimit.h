// What the player types into a limit field, read as a whole number, and the range a limit
// must lie in before it may be saved.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvanta::savegame {

inline constexpr std::int32_t LimitsMin = 0;
inline constexpr std::int32_t LimitsMax = 1000;

// What the user typed, read as a whole number; OutOfRange when it does not fit 32 bits.
struct LimitNumber {
  bool OutOfRange = false;
  std::int32_t Value = 0;
  friend bool operator==(const LimitNumber&, const LimitNumber&) = default;
};

// Never fails: a text without a number reads as 0, and whatever follows the number is ignored.
LimitNumber TextToLimit(std::string_view text);
bool IsValidLimit(std::int32_t n);
bool IsValidLimit(const LimitNumber& n);  // false for OutOfRange

}  // namespace corvanta::savegame
