#include "platform/posix/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

  content.clear();
  content.reserve(static_cast<std::size_t>(st.st_size));
  // The size is only a hint: a file in /proc says 0 and holds more, and a file may grow while
  // it is read. One byte past the limit is enough to know it is too long.
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const std::size_t room = limit - content.size() + 1;
    const ssize_t got = read(fd, buffer.data(), std::min(buffer.size(), room));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    content.append(buffer.data(), static_cast<std::size_t>(got));
    if (content.size() > limit) return false;
  }
}

}  // namespace corvanta::platform::posix
