// Text conversions at the platform boundary. Inside the program every text is UTF-8.
//
// The one rule for malformed UTF-8: a byte that does not begin a well-formed sequence (an
// overlong form such as C0 80, an encoded surrogate ED A0 80..ED BF BF, a value beyond U+10FFFF,
// a sequence cut short by the end of the text or by a byte that does not continue it, a stray
// continuation byte 80..BF, or a byte that never leads: C0, C1, F5..FF) is taken alone, and
// decoding goes on with the next byte. Each such byte becomes U+FFFD; it never becomes U+0000
// or a lone surrogate. Well-formed sequences, and nothing else, give their code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One step of decoding: the code point that begins at a position, and how many bytes it took.
struct Utf8Step {
  char32_t CodePoint = kReplacementCharacter;
  std::size_t Length = 1;  // 1 to 4; always 1 for an invalid byte
  bool Valid = false;      // false: CodePoint is U+FFFD and stands for the byte at the position
};

// Decodes the sequence that begins at text[at] (at < text.size()). Callers that must keep an
// invalid byte apart from a real U+FFFD look at Valid and take the byte text[at] themselves.
Utf8Step DecodeUtf8(std::string_view text, std::size_t at);

// Appends a code point: as UTF-8, or as one or two UTF-16 code units. A surrogate or a value
// beyond U+10FFFF is no character and appends U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
void AppendUtf16(std::u16string& out, char32_t codePoint);

// Malformed UTF-8 as above; in UTF-16 a surrogate without its partner becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other character.
int HexDigitValue(char c);

// A name from the file system as the program shows it: every byte that is not UTF-8 as U+FFFD.
// Only for showing; the name itself stays the key to its folder or file.
std::string Readable(std::string_view name);

// Windows-1252, the stand-in for the ANSI code page where the OS has none.
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace corvanta::platform
