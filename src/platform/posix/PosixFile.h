// An open file on a POSIX system, by its native path.
#pragma once

#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace corvanta::platform::posix {

// Opens an existing file (never creating or truncating it); null with strerror text on failure.
std::unique_ptr<IFile> OpenNativeFile(const std::string& nativePath, OpenMode mode,
                                      std::string& error);

}  // namespace corvanta::platform::posix
