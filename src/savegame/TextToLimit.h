// What the player types into a limit field, read as a whole number, and the range a limit
// must lie in before it may be saved.
#pragma once

#include <cstdint>
#include <string_view>

#include "i18n/Tr.h"

namespace corvanta::savegame {

inline constexpr std::int32_t LimitsMin = 0;
inline constexpr std::int32_t LimitsMax = 1000;

// What the window and the command line say of a limit that is not a number in the range.
inline constexpr const char* kInvalidShips =
    i18n::Noop("Invalid number of ships (0..1000 allowed)!");
inline constexpr const char* kInvalidSoldiers =
    i18n::Noop("Invalid number of soldiers (0..1000 allowed)!");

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
