#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/JournalFile.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform {
namespace {

using Steady = std::chrono::steady_clock;

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : H_(h) {}
  Handle(Handle&& other) noexcept : H_(std::exchange(other.H_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      H_ = std::exchange(other.H_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~Handle() { Reset(); }
  HANDLE Get() const { return H_; }
  bool Valid() const { return H_ != INVALID_HANDLE_VALUE; }
  void Reset() {
    if (H_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(H_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE H_ = INVALID_HANDLE_VALUE;
};

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates `folder` and whichever of its parents are missing.
bool MakeFolders(const std::string& folder, std::string& error) {
  const std::wstring wide = win32::Wide(folder);
  if (IsFolder(wide)) return true;
  DWORD failure = ERROR_PATH_NOT_FOUND;
  // Creating a drive's root or a share's name fails harmlessly on the way down.
  for (std::size_t at = 0; at != std::wstring::npos;) {
    at = wide.find_first_of(L"\\/", at + 1);
    const std::wstring part = wide.substr(0, at);
    if (part.empty() || part.back() == L'\\' || part.back() == L'/') continue;
    if (CreateDirectoryW(part.c_str(), nullptr) == 0) failure = GetLastError();
  }
  if (IsFolder(wide)) return true;
  error = win32::ErrorText(failure);
  return false;
}

// Every handle lets others rename the file (FILE_SHARE_DELETE), so a writer can rotate the log
// while another one waits for its lock.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Handle OpenDiskFile(const std::string& path, DWORD access, DWORD disposition, std::string& error) {
  Handle file(CreateFileW(win32::Wide(path).c_str(), access, kShareAll, nullptr, disposition,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    error = win32::ErrorText(GetLastError());
    return {};
  }
  // A pipe or device could keep a read or write waiting for good; refused as Windows refuses a
  // folder.
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    error = win32::ErrorText(ERROR_ACCESS_DENIED);
    return {};
  }
  return file;
}

enum class Lock { Held, Busy, Unsupported };

// One byte far past any end the log reaches, so that the lock never stands in a read's or a
// write's way; byte-range locks belong to the handle, so two handles of one process exclude
// each other as two processes do.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

Lock LockUntil(HANDLE file, Steady::time_point deadline) {
  for (;;) {
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      return Lock::Held;
    }
    const DWORD error = GetLastError();
    // A file system without locks still appends whole lines at the end.
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return Lock::Unsupported;
    if (Steady::now() >= deadline) return Lock::Busy;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Whether the open file is still the one at `path`: a writer that rotated the log while this
// one waited for the lock has renamed it.
bool StillAt(HANDLE file, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION open{};
  BY_HANDLE_FILE_INFORMATION named{};
  std::string ignored;
  const Handle byName = OpenDiskFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, ignored);
  return byName.Valid() && GetFileInformationByHandle(file, &open) &&
         GetFileInformationByHandle(byName.Get(), &named) &&
         open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow;
}

struct Locked {
  Handle File;
  bool Held = false;  // false: another writer kept it past the deadline
};

// The file at `path`, locked by this handle once it is sure to be the file still named so.
// Without a lock by the deadline, the last file opened is returned unlocked.
Locked OpenLocked(const std::string& path, DWORD access, DWORD disposition,
                  Steady::time_point deadline, std::string& error) {
  for (;;) {
    Locked locked{OpenDiskFile(path, access, disposition, error), false};
    if (!locked.File.Valid()) return locked;
    const Lock lock = LockUntil(locked.File.Get(), deadline);
    if (lock == Lock::Busy) return locked;
    if (lock == Lock::Unsupported || StillAt(locked.File.Get(), path)) {
      locked.Held = true;
      return locked;
    }
    if (Steady::now() >= deadline) return locked;
  }
}

bool FileSize(HANDLE file, std::uint64_t& size, std::string& error) {
  LARGE_INTEGER li{};
  if (!GetFileSizeEx(file, &li)) {
    error = win32::ErrorText(GetLastError());
    return false;
  }
  size = static_cast<std::uint64_t>(li.QuadPart);
  return true;
}

// Reads up to `size` bytes at `offset`; fewer where the file ends, nothing on a failure.
std::string ReadAt(HANDLE file, std::uint64_t offset, std::size_t size, bool& failed) {
  std::string text(size, '\0');
  std::size_t got = 0;
  failed = false;
  while (got < text.size()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + got);
    at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - got, 1u << 30));
    DWORD n = 0;
    if (!ReadFile(file, text.data() + got, want, &n, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      failed = true;
      return {};
    }
    if (n == 0) break;
    got += n;
  }
  text.resize(got);
  return text;
}

// Whether the file's last byte ends a line; an unreadable last byte counts as not.
bool EndsWithLineBreak(HANDLE file, std::uint64_t size) {
  bool failed = false;
  return ReadAt(file, size - 1, 1, failed) == "\n";
}

// The last `limit` bytes of the open file, from the first line that begins among them.
std::string ReadTail(HANDLE file, std::uint64_t limit) {
  std::uint64_t size = 0;
  std::string ignored;
  if (!FileSize(file, size, ignored)) return {};
  // One byte more than the window tells whether the window begins a line.
  const std::uint64_t from = size > limit ? size - limit - 1 : 0;
  bool failed = false;
  std::string text = ReadAt(file, from, static_cast<std::size_t>(size - from), failed);
  if (size > limit) {
    const std::size_t lineEnd = text.find('\n');
    text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
  }
  return text;
}

class Win32JournalFile final : public IJournalFile {
 public:
  explicit Win32JournalFile(JournalPlace place)
      : Place_(std::move(place)),
        Current_(Joined(Place_.Folder, Place_.Name)),
        Older_(Joined(Place_.Folder, Place_.OlderName)) {}

  bool Append(std::string_view line, std::string& error) override {
    if (line.find('\n') != std::string_view::npos) {
      error = win32::ErrorText(ERROR_INVALID_PARAMETER);
      return false;
    }
    if (!MakeFolders(Place_.Folder, error)) return false;
    const Steady::time_point deadline = Steady::now() + Place_.LockWait;
    // Append only, never overwrite; read as well, since the last byte tells whether a cut line
    // needs ending first.
    constexpr DWORD kAccess =
        FILE_READ_DATA | FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    Locked locked = OpenLocked(Current_, kAccess, OPEN_ALWAYS, deadline, error);
    if (!locked.File.Valid()) return false;
    if (!locked.Held) {
      error = kJournalInUse;
      return false;
    }
    std::uint64_t size = 0;
    if (!FileSize(locked.File.Get(), size, error)) return false;
    if (size > 0 && size + line.size() + 2 > Place_.RotateBytes &&
        MoveFileExW(win32::Wide(Current_).c_str(), win32::Wide(Older_).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      // Writers waiting for this file's lock find it renamed and move on to the new one; where
      // the rename fails the file grows on, and readers take its end.
      locked = OpenLocked(Current_, kAccess, OPEN_ALWAYS, deadline, error);
      if (!locked.File.Valid()) return false;
      if (!locked.Held) {
        error = kJournalInUse;
        return false;
      }
      if (!FileSize(locked.File.Get(), size, error)) return false;
    }

    std::string bytes;
    bytes.reserve(line.size() + 2);
    // A line cut by a crash stays as it is, ended here so that it spoils no other line.
    if (size > 0 && !EndsWithLineBreak(locked.File.Get(), size)) bytes += '\n';
    bytes += line;
    bytes += '\n';
    // Both offsets all ones: at the end of the file, whatever its size has become.
    OVERLAPPED atEnd{};
    atEnd.Offset = 0xFFFFFFFF;
    atEnd.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    if (!WriteFile(locked.File.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   &atEnd)) {
      error = win32::ErrorText(GetLastError());
      return false;
    }
    if (written != bytes.size()) {
      error = win32::ErrorText(ERROR_WRITE_FAULT);
      return false;
    }
    if (!FlushFileBuffers(locked.File.Get())) {
      error = win32::ErrorText(GetLastError());
      return false;
    }
    return true;
  }

  JournalText Read() override {
    JournalText text;
    std::string ignored;
    // Holding the current file's lock keeps a writer from rotating between the two reads.
    const Locked current =
        OpenLocked(Current_, GENERIC_READ, OPEN_EXISTING, Steady::now() + Place_.LockWait, ignored);
    const Handle older = OpenDiskFile(Older_, GENERIC_READ, OPEN_EXISTING, ignored);
    if (older.Valid()) text.Older = ReadTail(older.Get(), Place_.ReadBytes);
    if (current.File.Valid()) text.Current = ReadTail(current.File.Get(), Place_.ReadBytes);
    return text;
  }

 private:
  JournalPlace Place_;
  std::string Current_;
  std::string Older_;
};

}  // namespace

std::unique_ptr<IJournalFile> OpenJournalFile(const JournalPlace& place) {
  return std::make_unique<Win32JournalFile>(place);
}

std::string DataFolder(const std::string& app) {
  PWSTR folder = nullptr;
  std::string path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) {
    path = win32::Narrow(folder);
  }
  CoTaskMemFree(folder);
  if (path.empty()) return {};
  return Joined(path, app);
}

}  // namespace corvanta::platform
