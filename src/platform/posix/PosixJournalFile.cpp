#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/JournalFile.h"
#include "platform/posix/PosixFile.h"

namespace corvanta::platform {
namespace {

using Steady = std::chrono::steady_clock;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : Fd_(fd) {}
  Fd(Fd&& other) noexcept : Fd_(std::exchange(other.Fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      Fd_ = std::exchange(other.Fd_, -1);
    }
    return *this;
  }
  ~Fd() { Reset(); }
  int Get() const { return Fd_; }
  bool Valid() const { return Fd_ >= 0; }
  void Reset() {
    if (Fd_ >= 0) close(std::exchange(Fd_, -1));
  }

 private:
  int Fd_ = -1;
};

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Creates `folder` and whichever of its parents are missing. Something other than a folder in
// the way is left for the open below to name.
bool MakeFolders(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = std::strerror(ENOENT);
    return false;
  }
  for (std::size_t at = 1;; ++at) {
    at = folder.find('/', at);
    const std::string part = folder.substr(0, at);
    if (!part.empty() && part.back() != '/' && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
    if (at == std::string::npos) return true;
  }
}

enum class Lock { Held, Busy, Unsupported };

// flock: held by the open file, so two handles in one process exclude each other as two
// processes do, and released by the kernel when a holder dies.
Lock LockUntil(int fd, Steady::time_point deadline) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Held;
    // A file system without locks (some network ones) still appends whole lines at the end.
    if (errno != EWOULDBLOCK && errno != EINTR) return Lock::Unsupported;
    if (Steady::now() >= deadline) return Lock::Busy;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Whether the open file is still the one at `path`: a writer that rotated the log while this
// one waited for the lock has renamed it.
bool StillAt(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Opens without waiting for a pipe's other end; anything but a regular file is refused.
Fd OpenRegular(const std::string& path, int flags, std::string& error) {
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int why = errno;
    struct stat st {};
    // A FIFO without a reader gives ENXIO, which names no file at all.
    error = why == ENXIO && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                ? posix::kNotARegularFile
                : std::strerror(why);
    return {};
  }
  Fd file(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : posix::kNotARegularFile;
    return {};
  }
  return file;
}

struct Locked {
  Fd File;
  bool Held = false;  // false: another writer kept it past the deadline
};

// The file at `path`, locked by this handle once it is sure to be the file still named so.
// Without a lock by the deadline, the last file opened is returned unlocked.
Locked OpenLocked(const std::string& path, int flags, Steady::time_point deadline,
                  std::string& error) {
  for (;;) {
    Locked locked{OpenRegular(path, flags, error), false};
    if (!locked.File.Valid()) return locked;
    const Lock lock = LockUntil(locked.File.Get(), deadline);
    if (lock == Lock::Busy) return locked;
    if (lock == Lock::Unsupported || StillAt(locked.File.Get(), path)) {
      locked.Held = true;
      return locked;
    }
    if (Steady::now() >= deadline) {
      locked.Held = false;
      return locked;
    }
  }
}

bool FileSize(int fd, std::uint64_t& size, std::string& error) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

// Whether the file's last byte ends a line; an unreadable last byte counts as not.
bool EndsWithLineBreak(int fd, std::uint64_t size) {
  char last = 0;
  return pread(fd, &last, 1, static_cast<off_t>(size - 1)) == 1 && last == '\n';
}

// Makes a new or renamed name in the folder durable. Best effort: some file systems cannot
// sync a folder, and the line's own data is already flushed.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The last `limit` bytes of the open file, from the first line that begins among them.
std::string ReadTail(int fd, std::uint64_t limit) {
  std::uint64_t size = 0;
  std::string ignored;
  if (!FileSize(fd, size, ignored)) return {};
  // One byte more than the window tells whether the window begins a line.
  const std::uint64_t from = size > limit ? size - limit - 1 : 0;
  std::string text(static_cast<std::size_t>(size - from), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n =
        pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(from + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  if (size > limit) {
    const std::size_t lineEnd = text.find('\n');
    text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
  }
  return text;
}

class PosixJournalFile final : public IJournalFile {
 public:
  explicit PosixJournalFile(JournalPlace place)
      : Place_(std::move(place)),
        Current_(Joined(Place_.Folder, Place_.Name)),
        Older_(Joined(Place_.Folder, Place_.OlderName)) {}

  bool Append(std::string_view line, std::string& error) override {
    if (line.find('\n') != std::string_view::npos) {
      error = std::strerror(EINVAL);
      return false;
    }
    if (!MakeFolders(Place_.Folder, error)) return false;
    const Steady::time_point deadline = Steady::now() + Place_.LockWait;
    // Read as well as append: the last byte tells whether a cut line needs ending first.
    constexpr int kFlags = O_RDWR | O_APPEND | O_CREAT;
    Locked locked = OpenLocked(Current_, kFlags, deadline, error);
    if (!locked.File.Valid()) return false;
    if (!locked.Held) {
      error = kJournalInUse;
      return false;
    }
    std::uint64_t size = 0;
    if (!FileSize(locked.File.Get(), size, error)) return false;
    if (size > 0 && size + line.size() + 2 > Place_.RotateBytes &&
        rename(Current_.c_str(), Older_.c_str()) == 0) {
      // Writers waiting for this file's lock find it renamed and move on to the new one; where
      // the rename fails the file grows on, and readers take its end.
      SyncFolder(Place_.Folder);
      locked = OpenLocked(Current_, kFlags, deadline, error);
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
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(locked.File.Get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = std::strerror(n < 0 ? errno : EIO);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    if (fdatasync(locked.File.Get()) != 0) {
      error = std::strerror(errno);
      return false;
    }
    if (size == 0) SyncFolder(Place_.Folder);
    return true;
  }

  JournalText Read() override {
    JournalText text;
    std::string ignored;
    // Holding the current file's lock keeps a writer from rotating between the two reads.
    const Locked current = OpenLocked(Current_, O_RDONLY, Steady::now() + Place_.LockWait, ignored);
    const Fd older = OpenRegular(Older_, O_RDONLY, ignored);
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
  return std::make_unique<PosixJournalFile>(place);
}

std::string DataFolder(const std::string& app) {
  std::string base;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
      base = home;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir) {
      base = user->pw_dir;
    } else {
      return {};
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    base += "/.local/share";
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + app;
}

}  // namespace corvanta::platform
