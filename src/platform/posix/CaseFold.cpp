#include "platform/posix/CaseFold.h"

#include <cstdint>

#include "platform/Text.h"

namespace corvanta::platform::posix {
namespace {

constexpr char32_t kRawByteBase = 0xDC00;

// Decodes one code point at `i` and moves past it; a byte that is not valid UTF-8 becomes its
// raw-byte code point, so that it never equals a real character.
char32_t Decode(std::string_view text, std::size_t& i) {
  const Utf8Step step = DecodeUtf8(text, i);
  const char32_t cp =
      step.Valid ? step.CodePoint : kRawByteBase + static_cast<std::uint8_t>(text[i]);
  i += step.Length;
  return cp;
}

}  // namespace

char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1, except the multiplication sign
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: pairs of upper and lower case, with two runs offset by one.
    if (c == 0x178) return 0xFF;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

std::u32string FoldedCodePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) out += FoldCase(Decode(utf8, i));
  return out;
}

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const char32_t cp = Decode(utf8, i);
    const char32_t folded = FoldCase(cp);
    if (folded == cp) {
      out.append(utf8.substr(start, i - start));  // unchanged, raw bytes included
    } else {
      AppendUtf8(out, folded);
    }
  }
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (FoldCase(Decode(a, i)) != FoldCase(Decode(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace corvanta::platform::posix
