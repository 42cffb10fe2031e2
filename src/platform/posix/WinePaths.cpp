#include "platform/posix/WinePaths.h"

#include <algorithm>

namespace corvanta::platform::posix {

std::string WindowsToNativePath(const std::string& windowsPath) {
  std::string native = windowsPath;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace corvanta::platform::posix
