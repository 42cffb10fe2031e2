// The user's locale, where the program needs it: the 8-bit code page of the names savegames
// hold, and the separator of grouped numbers. A library of its own, so that decoding a name
// needs nothing else of the OS backend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvanta::platform {

// Bytes of the user's ANSI code page (Windows) or Windows-1252 (elsewhere) as UTF-8.
std::string AnsiToUtf8(std::string_view bytes);

// The user's thousands separator for grouped numbers; a comma where the locale has none.
std::string ThousandsSeparator();

// The languages the user wants programs to speak, most preferred first, as language tags
// ("de-DE", "de_AT.UTF-8"); empty when the system names none. Windows: the user's preferred UI
// languages. Elsewhere: as programs using gettext read the environment: LANGUAGE's list (not
// while messages are in the "C" locale), then the messages locale (LC_ALL, else LC_MESSAGES,
// else LANG).
std::vector<std::string> UiLanguages();

}  // namespace corvanta::platform
