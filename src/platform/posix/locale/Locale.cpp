#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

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

}  // namespace corvanta::platform
