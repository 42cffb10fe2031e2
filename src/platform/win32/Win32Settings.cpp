#include <windows.h>

#include "platform/Settings.h"
#include "platform/win32/Win32Backends.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform {
namespace {

std::wstring KeyPath(const std::string& app, const std::string& section) {
  return win32::Wide("Software\\" + app + "\\" + section);
}

// HKCU\Software\<app>\<section>, one REG_SZ value per key.
class Win32SettingsStore final : public ISettingsStore {
 public:
  std::string Read(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& fallback) override {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0, KEY_QUERY_VALUE,
                      &handle) != ERROR_SUCCESS) {
      return fallback;
    }
    const std::wstring name = win32::Wide(key);
    DWORD type = REG_NONE;
    DWORD size = 0;
    std::wstring value;
    LSTATUS status = RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
      value.assign(size / sizeof(wchar_t) + 1, L'\0');
      DWORD got = static_cast<DWORD>(value.size() * sizeof(wchar_t));
      status = RegQueryValueExW(handle, name.c_str(), nullptr, &type,
                                reinterpret_cast<BYTE*>(value.data()), &got);
      value.resize(got / sizeof(wchar_t));
    }
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return fallback;
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return win32::Narrow(value);
  }

  void Write(const std::string& app, const std::string& section, const std::string& key,
             const std::string& value) override {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
      return;
    }
    const std::wstring text = win32::Wide(value);
    RegSetValueExW(handle, win32::Wide(key).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
  }
};

}  // namespace

std::unique_ptr<ISettingsStore> NativeSettingsStore() {
  return std::make_unique<Win32SettingsStore>();
}

}  // namespace corvanta::platform
