#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Text.h"

namespace corvanta::platform {

std::string AnsiToUtf8(std::string_view bytes) {
  return Cp1252ToUtf8(bytes);
}

std::string ThousandsSeparator() {
  // The user's LC_NUMERIC from the environment, whatever locale the process itself runs in,
  // and without touching the process's locale.
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return ",";
  std::string sep = nl_langinfo_l(THOUSEP, user);
  freelocale(user);
  if (sep.empty()) return ",";
  // A locale in an 8-bit character set hands out its own bytes; the program speaks UTF-8.
  if (Utf16ToUtf8(Utf8ToUtf16(sep)) != sep) sep = Cp1252ToUtf8(sep);
  return sep;
}

std::vector<std::string> UiLanguages() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  std::string messages = variable("LC_ALL");
  if (messages.empty()) messages = variable("LC_MESSAGES");
  if (messages.empty()) messages = variable("LANG");
  std::vector<std::string> languages;
  if (messages.empty() || messages == "C" || messages == "POSIX" || messages.starts_with("C.")) {
    return languages;
  }
  const std::string list = variable("LANGUAGE");
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t colon = std::min(list.find(':', at), list.size());
    if (colon > at) languages.push_back(list.substr(at, colon - at));
    at = colon + 1;
  }
  languages.push_back(messages);
  return languages;
}

}  // namespace corvanta::platform
