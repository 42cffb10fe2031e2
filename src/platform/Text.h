// Text conversions at the platform boundary. Inside the program every text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::platform {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Windows-1252, the stand-in for the ANSI code page where the OS has none.
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace corvanta::platform
