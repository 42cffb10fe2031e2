// The user's locale, where the program needs it: the 8-bit code page of the names savegames
// hold, and the separator of grouped numbers. A library of its own, so that decoding a name
// needs nothing else of the OS backend.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::platform {

// Bytes of the user's ANSI code page (Windows) or Windows-1252 (elsewhere) as UTF-8.
std::string AnsiToUtf8(std::string_view bytes);

// The user's thousands separator for grouped numbers; a comma where the locale has none.
std::string ThousandsSeparator();

}  // namespace corvanta::platform
