#include "platform/posix/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/posix/PosixFile.h"
#include "platform/posix/WinePaths.h"

namespace corvanta::platform::posix {
namespace {

std::optional<LocalDateTime> LocalTimeOf(std::time_t t) {
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return std::nullopt;
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

// An open listing: the folder of a pattern, mapped to its native path once, and its wildcard.
class Listing {
 public:
  // `prefix` as for WindowsToNativePath.
  Listing(const std::string& pattern, const std::string& prefix)
      : Wildcard_(std::string_view(pattern).substr(FolderEnd(pattern))),
        Folder_(FolderEnd(pattern) == 0
                    ? "."
                    : WindowsToNativePath(pattern.substr(0, FolderEnd(pattern)), prefix)),
        Dir_(Folder_.empty() ? nullptr : opendir(Folder_.c_str())) {}
  ~Listing() {
    if (Dir_ != nullptr) closedir(Dir_);
  }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  // The next entry whose name matches and can be a Windows name; null at the end.
  const dirent* Next() {
    if (Dir_ == nullptr) return nullptr;
    while (const dirent* entry = readdir(Dir_)) {
      if (IsWindowsName(entry->d_name) && Wildcard_.Matches(entry->d_name)) return entry;
    }
    return nullptr;
  }
  int Fd() const { return dirfd(Dir_); }
  std::string NativePath(const char* name) const {
    return Folder_.back() == '/' ? Folder_ + name : Folder_ + "/" + name;
  }

 private:
  // Where the folder part of a pattern ends: behind its last separator.
  static std::size_t FolderEnd(const std::string& pattern) {
    const auto slash = pattern.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
  }

  Wildcard Wildcard_;
  std::string Folder_;
  DIR* Dir_;
};

// What an entry is, where links lead: the listing's word where it gives one, else a stat
// relative to the open folder. False when the entry is gone, or a link to nothing.
bool KindOf(const Listing& listing, const dirent& entry, mode_t& kind) {
  switch (entry.d_type) {
    case DT_REG:
      kind = S_IFREG;
      return true;
    case DT_DIR:
      kind = S_IFDIR;
      return true;
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      kind = S_IFIFO;  // any other special file: never opened, never listed
      return true;
  }
  struct stat st {};
  if (fstatat(listing.Fd(), entry.d_name, &st, 0) != 0) return false;
  kind = st.st_mode & S_IFMT;
  return true;
}

// Fills `file` from one open of a normal file of the listing: size, date and the head read
// into `buffer`. Where the file cannot be opened (no rights), from a stat instead. False when
// the entry is no normal file after all, is hidden, or has gone.
bool ReadListedFile(const Listing& listing, const dirent& entry, std::vector<std::uint8_t>& buffer,
                    ListedFile& file) {
  const char* name = entry.d_name;
  // Not blocking on a FIFO that took the name since the listing: fstat tells it apart below.
  const int fd = openat(listing.Fd(), name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st {};
  if (fd < 0) {
    const int error = errno;
    if (fstatat(listing.Fd(), name, &st, 0) != 0 || !S_ISREG(st.st_mode) ||
        IsHiddenOrSystem(listing.NativePath(name), name)) {
      return false;
    }
    file.Opened = false;
    file.OpenError = std::strerror(error);
  } else {
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || IsHiddenOrSystem(fd, name)) {
      close(fd);
      return false;
    }
    std::size_t got = 0;
    while (got < buffer.size()) {
      const ssize_t n =
          pread(fd, buffer.data() + got, buffer.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) got = 0;  // a failed read gives no head at all
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    close(fd);
    file.Opened = true;
    file.Head = std::span<const std::uint8_t>(buffer.data(), got);
  }
  file.Size = st.st_size;
  file.Modified = LocalTimeOf(st.st_mtime);
  return true;
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::string prefix) : Prefix_(std::move(prefix)) {}

std::string PosixFileSystem::Native(const std::string& path) const {
  return WindowsToNativePath(path, Prefix_);
}

std::unique_ptr<IFile> PosixFileSystem::Open(const std::string& path, OpenMode mode,
                                             std::string& error) {
  return OpenNativeFile(Native(path), mode, error);
}

std::vector<FolderEntry> PosixFileSystem::List(const std::string& pattern, ListFilter filter) {
  std::vector<FolderEntry> entries;
  Listing listing(pattern, Prefix_);
  while (const dirent* entry = listing.Next()) {
    mode_t kind = 0;
    if (!KindOf(listing, *entry, kind)) continue;  // gone, or a link to nothing
    const bool isFolder = kind == S_IFDIR;
    if (isFolder ? filter == ListFilter::FilesOnly : kind != S_IFREG) continue;
    if (IsHiddenOrSystem(listing.NativePath(entry->d_name), entry->d_name)) continue;
    entries.push_back({entry->d_name, isFolder});
  }
  return entries;
}

void PosixFileSystem::ListFiles(const std::string& pattern, std::size_t headBytes,
                                const std::function<bool(const ListedFile&)>& visit) {
  Listing listing(pattern, Prefix_);
  std::vector<std::uint8_t> buffer(headBytes);
  while (const dirent* entry = listing.Next()) {
    mode_t kind = 0;
    if (!KindOf(listing, *entry, kind) || kind != S_IFREG) continue;
    ListedFile file;
    if (!ReadListedFile(listing, *entry, buffer, file)) continue;
    file.Name = entry->d_name;
    if (!visit(file)) return;
  }
}

bool PosixFileSystem::FileSize(const std::string& path, std::int64_t& size) {
  struct stat st {};
  if (stat(Native(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = st.st_size;
  return true;
}

bool PosixFileSystem::ModifiedTime(const std::string& path, LocalDateTime& time) {
  struct stat st {};
  if (stat(Native(path).c_str(), &st) != 0) return false;
  const auto local = LocalTimeOf(st.st_mtime);
  if (!local) return false;
  time = *local;
  return true;
}

}  // namespace corvanta::platform::posix

namespace corvanta::platform {

IFileSystem& NativeFileSystem() {
  static posix::PosixFileSystem files{std::string()};
  return files;
}

}  // namespace corvanta::platform
