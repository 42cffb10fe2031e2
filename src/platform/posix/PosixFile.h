// An open file on a POSIX system, by its native path.
#pragma once

#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace corvanta::platform::posix {

// The reason given when the path names a FIFO, socket or device instead of a file.
inline constexpr const char* kNotARegularFile = "Not a regular file";

// Opens an existing regular file (never creating or truncating it, never waiting for a FIFO's
// writer); null on failure, with strerror text or kNotARegularFile as the reason.
std::unique_ptr<IFile> OpenNativeFile(const std::string& nativePath, OpenMode mode,
                                      std::string& error);

}  // namespace corvanta::platform::posix
