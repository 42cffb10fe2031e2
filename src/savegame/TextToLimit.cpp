#include "savegame/TextToLimit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/Text.h"

namespace corvanta::savegame {
namespace {

// Stage one of TextToLimit for the decimal form; `text` has no blanks left. Returns the value
// as a double, or nothing when the number is too large to be represented at all.
std::optional<double> ReadDecimal(std::string_view text) {
  std::size_t at = 0;
  const auto isDigit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };

  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  std::string integerDigits;
  while (isDigit(at)) integerDigits += text[at++];
  std::string fractionDigits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (isDigit(at)) fractionDigits += text[at++];
  }
  if (integerDigits.empty() && fractionDigits.empty()) return 0.0;

  // The exponent counts only when digits follow its letter and optional sign.
  long long exponent = 0;
  if (at < text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    std::size_t e = at + 1;
    bool expNegative = false;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
      expNegative = text[e] == '-';
      ++e;
    }
    if (isDigit(e)) {
      while (isDigit(e)) {
        // Saturate: anything this far out is over- or underflow either way.
        exponent = std::min<long long>(exponent * 10 + (text[e] - '0'), 1'000'000);
        ++e;
      }
      if (expNegative) exponent = -exponent;
    }
  }

  // Decimal magnitude of the first significant digit decides over- against underflow.
  const std::string digits = integerDigits + fractionDigits;
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  if (firstSignificant == std::string::npos) return 0.0;
  const long long magnitude = static_cast<long long>(integerDigits.size()) -
                              static_cast<long long>(firstSignificant) + exponent;
  if (magnitude > 400) return std::nullopt;
  if (magnitude < -400) return 0.0;

  // Digits, point, digits, exponent: a form from_chars reads the same in every locale.
  std::string clean = integerDigits.empty() ? "0" : integerDigits;
  if (!fractionDigits.empty()) clean.append(".").append(fractionDigits);
  if (exponent != 0) clean.append("e").append(std::to_string(exponent));
  double value = 0.0;
  const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return std::nullopt;
    value = 0.0;
  } else if (result.ec != std::errc()) {
    return 0.0;
  }
  return negative ? -value : value;
}

// Stage one for "&H" and "&O": the digits that follow, reinterpreted as signed 16 or 32 bits.
LimitNumber ReadRadix(std::string_view digits, unsigned radix) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = platform::HexDigitValue(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) break;
    value = value * radix + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFull) return {true, 0};
  }
  if (value <= 0xFFFF) {
    return {false, static_cast<std::int16_t>(static_cast<std::uint16_t>(value))};
  }
  return {false, static_cast<std::int32_t>(static_cast<std::uint32_t>(value))};
}

}  // namespace

LimitNumber TextToLimit(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') compact += c;
  }
  if (compact.size() >= 2 && compact[0] == '&') {
    const std::string_view digits = std::string_view(compact).substr(2);
    if (compact[1] == 'H' || compact[1] == 'h') return ReadRadix(digits, 16);
    if (compact[1] == 'O' || compact[1] == 'o') return ReadRadix(digits, 8);
  }

  const std::optional<double> real = ReadDecimal(compact);
  // Beyond 2^53 a double holds whole numbers only, and all of them lie outside 32 bits.
  if (!real || !(std::fabs(*real) < 9007199254740992.0)) return {true, 0};
  const double floor = std::floor(*real);
  const double fraction = *real - floor;  // exact for these magnitudes
  double rounded = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return {true, 0};
  return {false, static_cast<std::int32_t>(rounded)};
}

bool IsValidLimit(std::int32_t n) {
  return n >= LimitsMin && n <= LimitsMax;
}

bool IsValidLimit(const LimitNumber& n) {
  return !n.OutOfRange && IsValidLimit(n.Value);
}

}  // namespace corvanta::savegame
