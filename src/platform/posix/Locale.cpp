#include <clocale>

#include "platform/Text.h"

namespace corvanta::platform {

std::string AnsiToUtf8(std::string_view bytes) { return Cp1252ToUtf8(bytes); }

std::string ThousandsSeparator() {
  // The user's LC_NUMERIC, not the "C" locale the program starts in.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  std::setlocale(LC_NUMERIC, "");
  const std::lconv* conv = std::localeconv();
  std::string sep = conv != nullptr && conv->thousands_sep != nullptr ? conv->thousands_sep : "";
  std::setlocale(LC_NUMERIC, saved.c_str());
  return sep.empty() ? "," : sep;
}

}  // namespace corvanta::platform
