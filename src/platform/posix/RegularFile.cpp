#include "platform/posix/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace corvanta::platform::posix {

std::optional<std::string> ReadRegularFile(const std::string& nativePath, std::size_t limit) {
  std::string content;
  if (!ReadRegularFile(nativePath, limit, content)) return std::nullopt;
  return content;
}

bool ReadRegularFile(const std::string& nativePath, std::size_t limit, std::string& content) {
  // Without O_NONBLOCK, opening a pipe waits until something opens its other end.
  const int fd = open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct Closer {
    int Fd;
    ~Closer() { close(Fd); }
  } closer{fd};

  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit) return false;

  // Read straight into `content`, whose length serves as the room to read into: a string
  // reused for file after file is neither cleared byte by byte nor copied into. The size is
  // only a hint: a file in /proc says 0 and holds more, and a file may grow while it is read.
  // One byte past the limit is enough to know it is too long.
  const std::size_t most = limit < SIZE_MAX ? limit + 1 : limit;
  const std::size_t hint = std::min(static_cast<std::size_t>(st.st_size), limit) + 1;
  const std::size_t step = std::min(std::size_t{64} << 10, most);
  if (content.size() < hint) content.resize(std::max(hint, step));
  std::size_t got = 0;
  for (;;) {
    if (got == content.size()) content.resize(std::min(std::max(2 * got, step), most));
    const ssize_t n = read(fd, content.data() + got, std::min(content.size(), most) - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      content.resize(got);
      return true;
    }
    got += static_cast<std::size_t>(n);
    if (got > limit) return false;
  }
}

}  // namespace corvanta::platform::posix
