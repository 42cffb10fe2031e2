// An open file on Windows.
#pragma once

#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace corvanta::platform::win32 {

// Opens an existing file (OPEN_EXISTING: never created or truncated); null with the system's
// message text on failure.
std::unique_ptr<IFile> OpenFile(const std::string& path, OpenMode mode, std::string& error);

}  // namespace corvanta::platform::win32
