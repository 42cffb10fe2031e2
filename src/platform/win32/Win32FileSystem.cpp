#include <windows.h>

#include "platform/FileSystem.h"
#include "platform/win32/Win32File.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform {
namespace {

constexpr DWORD kHiddenOrSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class Win32FileSystem final : public IFileSystem {
 public:
  std::unique_ptr<IFile> Open(const std::string& path, OpenMode mode,
                              std::string& error) override {
    return win32::OpenFile(path, mode, error);
  }

  std::vector<std::string> List(const std::string& pattern, ListFilter filter) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(win32::Wide(pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const DWORD attrs = data.dwFileAttributes;
      if ((attrs & kHiddenOrSystem) != 0) continue;
      if ((attrs & FILE_ATTRIBUTE_DIRECTORY) != 0 && filter == ListFilter::FilesOnly) continue;
      names.push_back(win32::Narrow(data.cFileName));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
  }

  bool IsFolder(const std::string& path, bool& isFolder) override {
    const DWORD attrs = GetFileAttributesW(win32::Wide(path).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return false;
    isFolder = (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
  }

  bool FileSize(const std::string& path, std::int64_t& size) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win32::Wide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return false;
    }
    size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
  }

  bool ModifiedTime(const std::string& path, LocalDateTime& time) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win32::Wide(path).c_str(), GetFileExInfoStandard, &data)) {
      return false;
    }
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
      return false;
    }
    time = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    return true;
  }
};

}  // namespace

IFileSystem& NativeFileSystem() {
  static Win32FileSystem fs;
  return fs;
}

}  // namespace corvanta::platform
