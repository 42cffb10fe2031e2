#include "platform/Locale.h"

#include <windows.h>

#include "platform/Text.h"

namespace corvanta::platform {
namespace {

std::string FromWide(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace

std::string AnsiToUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return Cp1252ToUtf8(bytes);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return FromWide(wide);
}

std::string ThousandsSeparator() {
  wchar_t sep[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, sep, 8) <= 1) return ",";
  return FromWide(sep);
}

std::vector<std::string> UiLanguages() {
  ULONG count = 0;
  ULONG chars = 0;
  std::vector<std::string> languages;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &chars) || chars == 0) {
    return languages;
  }
  std::wstring buffer(chars, L'\0');
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &chars)) {
    return languages;
  }
  // A list of NUL-ended names, ended by an empty one.
  for (std::size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
    const std::size_t end = buffer.find(L'\0', at);
    languages.push_back(FromWide(std::wstring_view(buffer).substr(at, end - at)));
    at = end + 1;
  }
  return languages;
}

}  // namespace corvanta::platform
