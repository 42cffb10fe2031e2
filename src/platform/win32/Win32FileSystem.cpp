#include <windows.h>

#include <vector>

#include "platform/FileSystem.h"
#include "platform/win32/Win32File.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform {
namespace {

constexpr DWORD kHiddenOrSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A file time as local time in `zone` (null: the system's current one).
std::optional<LocalDateTime> LocalTimeOf(const FILETIME& time, const TIME_ZONE_INFORMATION* zone) {
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&time, &utc) || !SystemTimeToTzSpecificLocalTime(zone, &utc, &local)) {
    return std::nullopt;
  }
  return LocalDateTime{local.wYear, local.wMonth,  local.wDay,
                       local.wHour, local.wMinute, local.wSecond};
}

// A listing of a pattern; it ends itself when it goes.
class Find {
 public:
  explicit Find(const std::string& pattern)
      : Handle_(FindFirstFileExW(win32::Wide(pattern).c_str(), FindExInfoBasic, &Data_,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)) {}
  ~Find() {
    if (Handle_ != INVALID_HANDLE_VALUE) FindClose(Handle_);
  }
  Find(const Find&) = delete;
  Find& operator=(const Find&) = delete;

  // The next entry that is neither hidden nor system; null at the end.
  const WIN32_FIND_DATAW* Next() {
    while (Handle_ != INVALID_HANDLE_VALUE) {
      if (Started_ && !FindNextFileW(Handle_, &Data_)) return nullptr;
      Started_ = true;
      if ((Data_.dwFileAttributes & kHiddenOrSystem) == 0) return &Data_;
    }
    return nullptr;
  }

 private:
  WIN32_FIND_DATAW Data_{};
  HANDLE Handle_;
  bool Started_ = false;
};

bool IsFolder(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Reads a listed file's first bytes into `buffer` through one open of it. False when the file
// has gone since the listing; a file that is there but cannot be opened says why in `file`.
bool ReadHead(const std::wstring& path, std::vector<std::uint8_t>& buffer, ListedFile& file) {
  // Shared as the program's own reads are: others may go on reading and writing meanwhile.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    file.Opened = false;
    file.OpenError = win32::ErrorText(error);
    return true;
  }
  DWORD got = 0;
  while (got < buffer.size()) {
    DWORD n = 0;
    if (!ReadFile(h, buffer.data() + got, static_cast<DWORD>(buffer.size() - got), &n, nullptr)) {
      got = 0;  // a failed read gives no head at all
      break;
    }
    if (n == 0) break;
    got += n;
  }
  CloseHandle(h);
  file.Opened = true;
  file.Head = std::span<const std::uint8_t>(buffer.data(), got);
  return true;
}

class Win32FileSystem final : public IFileSystem {
 public:
  std::unique_ptr<IFile> Open(const std::string& path, OpenMode mode, std::string& error) override {
    return win32::OpenFile(path, mode, error);
  }

  std::vector<FolderEntry> List(const std::string& pattern, ListFilter filter) override {
    std::vector<FolderEntry> entries;
    Find find(pattern);
    while (const WIN32_FIND_DATAW* data = find.Next()) {
      if (IsFolder(*data) && filter == ListFilter::FilesOnly) continue;
      entries.push_back({win32::Narrow(data->cFileName), IsFolder(*data)});
    }
    return entries;
  }

  void ListFiles(const std::string& pattern, std::size_t headBytes,
                 const std::function<bool(const ListedFile&)>& visit) override {
    const std::size_t slash = pattern.find_last_of('\\');
    const std::wstring folder =
        win32::Wide(slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1));
    // Asked once: the same rules for every file of the listing, and no lookup per file.
    TIME_ZONE_INFORMATION zone{};
    const bool zoned = GetTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID;
    std::vector<std::uint8_t> buffer(headBytes);
    Find find(pattern);
    while (const WIN32_FIND_DATAW* data = find.Next()) {
      if (IsFolder(*data)) continue;
      ListedFile file;
      // The listing knows size and date already; only the head needs the file opened.
      file.Size = (static_cast<std::int64_t>(data->nFileSizeHigh) << 32) | data->nFileSizeLow;
      file.Modified = LocalTimeOf(data->ftLastWriteTime, zoned ? &zone : nullptr);
      if (!ReadHead(folder + data->cFileName, buffer, file)) continue;
      file.Name = win32::Narrow(data->cFileName);
      if (!visit(file)) return;
    }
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
    const auto local = LocalTimeOf(data.ftLastWriteTime, nullptr);
    if (!local) return false;
    time = *local;
    return true;
  }
};

}  // namespace

IFileSystem& NativeFileSystem() {
  static Win32FileSystem fs;
  return fs;
}

}  // namespace corvanta::platform
