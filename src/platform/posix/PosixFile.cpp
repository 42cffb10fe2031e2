#include "platform/posix/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace corvanta::platform::posix {
namespace {

class PosixFile final : public IFile {
 public:
  explicit PosixFile(int fd) : Fd_(fd) {}
  ~PosixFile() override { Close(); }

  bool Size(std::uint64_t& size) override {
    struct stat st {};
    if (Fd_ < 0) return Fail(EBADF);
    if (fstat(Fd_, &st) != 0) return Fail(errno);
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
  }

  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got) override {
    got = 0;
    if (Fd_ < 0) return Fail(EBADF);
    while (got < out.size()) {
      const ssize_t n =
          pread(Fd_, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
      if (n < 0) {
        if (errno == EINTR) continue;
        return Fail(errno);
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (Fd_ < 0) return Fail(EBADF);
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n =
          pwrite(Fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return Fail(errno);
      }
      if (n == 0) return Fail(EIO);  // the device took nothing and said nothing
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Flush() override {
    if (Fd_ < 0) return Fail(EBADF);
    return fsync(Fd_) == 0 || Fail(errno);
  }

  bool Close() override {
    if (Fd_ < 0) return true;
    const int fd = std::exchange(Fd_, -1);
    return close(fd) == 0 || Fail(errno);
  }

  std::string LastError() const override { return LastError_; }

 private:
  // Keeps the text of `error` for LastError; returns false for the failing operation.
  bool Fail(int error) {
    LastError_ = std::strerror(error);
    return false;
  }

  int Fd_;
  std::string LastError_;
};

}  // namespace

std::unique_ptr<IFile> OpenNativeFile(const std::string& nativePath, OpenMode mode,
                                      std::string& error) {
  // Without O_NONBLOCK, opening a FIFO put where a savegame was would wait for a writer.
  const int flags = (mode == OpenMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
  const int fd = open(nativePath.c_str(), flags);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  const auto refuse = [&](int why) -> std::unique_ptr<IFile> {
    // No errno names "not a regular file"; the one that comes closest ("Operation not
    // permitted") would send the player looking at permissions.
    error = why == 0 ? kNotARegularFile : std::strerror(why);
    close(fd);
    return nullptr;
  };
  struct stat st {};
  if (fstat(fd, &st) != 0) return refuse(errno);
  // Only regular files are savegames: a folder opens on POSIX but not on Windows, and reading
  // a FIFO, socket or device could wait for good.
  if (S_ISDIR(st.st_mode)) return refuse(EISDIR);
  if (!S_ISREG(st.st_mode)) return refuse(0);
  const int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) return refuse(errno);
  if (mode == OpenMode::ReadWrite && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    // A savegame the player made read-only stays unwritten even for root, who may open it
    // anyway; Wine shows such a file as read-only, and Windows refuses it to everyone.
    return refuse(EACCES);
  }
  return std::make_unique<PosixFile>(fd);
}

}  // namespace corvanta::platform::posix
