#include <windows.h>

#include <vector>

#include "platform/Registry.h"
#include "platform/win32/Win32Backends.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform {
namespace {

class Win32Key final : public IRegistryKey {
 public:
  explicit Win32Key(HKEY key) : Key_(key) {}
  ~Win32Key() override { RegCloseKey(Key_); }
  Win32Key(const Win32Key&) = delete;
  Win32Key& operator=(const Win32Key&) = delete;

  QueryStatus Query(const std::string& name, std::size_t capacity, RegData& out) override {
    const std::wstring wideName = win32::Wide(name);
    // First the stored type and size, so that the capacity can be applied in the stored type's
    // unit (characters for text) before any data is read.
    DWORD type = REG_NONE;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(Key_, wideName.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return QueryStatus::NotFound;
    if (status != ERROR_SUCCESS) return QueryStatus::Failed;
    const bool text = IsTextType(type);
    if ((text ? size / sizeof(wchar_t) : size) > capacity) return QueryStatus::MoreData;

    std::vector<BYTE> data(size);
    DWORD got = size;
    status = RegQueryValueExW(Key_, wideName.c_str(), nullptr, &type,
                              data.empty() ? nullptr : data.data(), &got);
    if (status == ERROR_MORE_DATA) return QueryStatus::MoreData;  // grew in between
    if (status == ERROR_FILE_NOT_FOUND) return QueryStatus::NotFound;
    if (status != ERROR_SUCCESS) return QueryStatus::Failed;
    data.resize(got);

    out = RegData{};
    out.StoredType = type;
    if (IsTextType(type)) {
      out.Length = got / sizeof(wchar_t);
      if (out.Length > capacity) return QueryStatus::MoreData;
      for (std::size_t i = 0; i < out.Length; ++i) {
        out.Text += static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
      }
    } else {
      out.Length = got;
      if (out.Length > capacity) return QueryStatus::MoreData;
      out.Bytes.assign(data.begin(), data.end());
    }
    return QueryStatus::Ok;
  }

 private:
  HKEY Key_;
};

class Win32Registry final : public IRegistry {
 public:
  std::unique_ptr<IRegistryKey> Open(RegRoot root, const std::string& path) override {
    // The game is a 32-bit program: its HKLM key is in the 32-bit view (Wow6432Node on 64-bit
    // Windows). HKCU\Software is shared by both views. Reading needs no more than KEY_READ.
    const HKEY base = root == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const REGSAM access = root == RegRoot::LocalMachine ? KEY_READ | KEY_WOW64_32KEY : KEY_READ;
    HKEY key = nullptr;
    if (RegOpenKeyExW(base, win32::Wide(path).c_str(), 0, access, &key) != ERROR_SUCCESS) {
      return nullptr;
    }
    return std::make_unique<Win32Key>(key);
  }
};

}  // namespace

std::unique_ptr<IRegistry> NativeRegistry() {
  return std::make_unique<Win32Registry>();
}

}  // namespace corvanta::platform
