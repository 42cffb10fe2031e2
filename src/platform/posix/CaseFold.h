// Letter case as Wine ignores it in file names and registry names.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::platform::posix {

// The lower-case form of a letter of the Latin, Greek or Cyrillic alphabet; other code points
// unchanged.
char32_t FoldCase(char32_t c);

// Code points of UTF-8 text, each folded. A byte that is not part of valid UTF-8 becomes a code
// point of its own (0xDC00 + byte), so it only ever equals the same byte.
std::u32string FoldedCodePoints(std::string_view utf8);

// UTF-8 text with every letter folded; bytes that are not valid UTF-8 are kept as they are.
std::string FoldCase(std::string_view utf8);

// Whether two UTF-8 names are the same without regard to letter case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace corvanta::platform::posix
