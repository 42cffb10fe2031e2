// The text codec on arbitrary bytes. Properties: decoding takes every byte exactly once, a
// well-formed sequence re-encodes to the very bytes it came from and a malformed byte is one
// U+FFFD of its own; UTF-16 from UTF-8 holds a NUL only for a NUL byte and never a lone
// surrogate; UTF-8 survives the round trip exactly when it is well-formed; and UTF-8 made from
// any UTF-16 is well-formed.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Text.h"

namespace platform = corvanta::platform;

namespace {

bool IsWellFormed(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const platform::Utf8Step step = platform::DecodeUtf8(text, at);
    if (!step.Valid) return false;
    at += step.Length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = corvanta::fuzz::Text(data, size);

  bool wellFormed = true;
  for (std::size_t at = 0; at < text.size();) {
    const platform::Utf8Step step = platform::DecodeUtf8(text, at);
    FUZZ_CHECK(step.Length >= 1 && step.Length <= 4 && step.Length <= text.size() - at);
    if (step.Valid) {
      std::string again;
      platform::AppendUtf8(again, step.CodePoint);
      FUZZ_CHECK(again == text.substr(at, step.Length));
    } else {
      FUZZ_CHECK(step.Length == 1 && step.CodePoint == platform::kReplacementCharacter);
      wellFormed = false;
    }
    at += step.Length;
  }

  const std::u16string utf16 = platform::Utf8ToUtf16(text);
  std::size_t nulBytes = 0;
  for (const char c : text) nulBytes += c == '\0' ? 1 : 0;
  std::size_t nulUnits = 0;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    nulUnits += unit == 0 ? 1 : 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      FUZZ_CHECK(i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF);
      ++i;
    } else {
      FUZZ_CHECK(unit < 0xDC00 || unit > 0xDFFF);
    }
  }
  FUZZ_CHECK(nulUnits == nulBytes);
  FUZZ_CHECK((platform::Utf16ToUtf8(utf16) == text) == wellFormed);

  // The same bytes read as UTF-16 code units, lone surrogates and all.
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  FUZZ_CHECK(IsWellFormed(platform::Utf16ToUtf8(units)));
  return 0;
}
