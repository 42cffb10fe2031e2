// TextToLimit against an independent reading of the same text: the longest prefix of the
// number form converted by strtod and rounded half to even by nearbyint, or for "&H"/"&O" the
// digits summed up in 128 bits.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "savegame/TextToLimit.h"

namespace {

using corvanta::savegame::LimitNumber;
using corvanta::savegame::TextToLimit;

constexpr LimitNumber kOutOfRange{true, 0};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string WithoutBlanks(std::string_view text) {
  std::string compact;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') compact += c;
  }
  return compact;
}

LimitNumber Radix(std::string_view digits, unsigned radix) {
  unsigned __int128 value = 0;
  for (const char c : digits) {
    unsigned digit = 0;
    if (IsDigit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    if (digit >= radix) break;
    value = value * radix + digit;
    if (value > 0xFFFFFFFFu) return kOutOfRange;
  }
  if (value <= 0xFFFF) return {false, static_cast<std::int16_t>(static_cast<std::uint16_t>(value))};
  return {false, static_cast<std::int32_t>(static_cast<std::uint32_t>(value))};
}

LimitNumber Decimal(const std::string& text) {
  std::string number;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) number += text[at++];
  std::size_t digits = 0;
  while (at < text.size() && IsDigit(text[at])) number += text[at++], ++digits;
  if (at < text.size() && text[at] == '.') {
    number += text[at++];
    while (at < text.size() && IsDigit(text[at])) number += text[at++], ++digits;
  }
  if (digits == 0) return {false, 0};
  if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
    std::size_t e = at + 1;
    std::string exponent = "e";
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) exponent += text[e++];
    if (e < text.size() && IsDigit(text[e])) {
      while (e < text.size() && IsDigit(text[e])) exponent += text[e++];
      number += exponent;
    }
  }
  const double real = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(real)) return kOutOfRange;
  const double whole = std::nearbyint(real);
  if (whole < -2147483648.0 || whole > 2147483647.0) return kOutOfRange;
  return {false, static_cast<std::int32_t>(whole)};
}

LimitNumber Expected(std::string_view text) {
  const std::string compact = WithoutBlanks(text);
  if (compact.size() >= 2 && compact[0] == '&') {
    if (compact[1] == 'H' || compact[1] == 'h') return Radix(compact.substr(2), 16);
    if (compact[1] == 'O' || compact[1] == 'o') return Radix(compact.substr(2), 8);
  }
  return Decimal(compact);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::fesetround(FE_TONEAREST);  // nearbyint rounds half to even only in this mode
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = corvanta::fuzz::Text(data, size);
  const LimitNumber got = TextToLimit(text);
  const LimitNumber expected = Expected(text);
  FUZZ_CHECK(got.OutOfRange == expected.OutOfRange);
  FUZZ_CHECK(got.OutOfRange || got.Value == expected.Value);

  // Blanks, tabs and line feeds count nowhere.
  FUZZ_CHECK(TextToLimit(WithoutBlanks(text)) == got);

  // A text of nothing but digits is its own value.
  if (size > 0 && size <= 18 && std::all_of(text.begin(), text.end(), IsDigit)) {
    const unsigned long long value = std::strtoull(std::string(text).c_str(), nullptr, 10);
    if (value <= 2147483647ull) {
      FUZZ_CHECK(!got.OutOfRange && got.Value == static_cast<std::int32_t>(value));
    } else {
      FUZZ_CHECK(got.OutOfRange);
    }
  }
  return 0;
}
