// The program's Windows paths on a Linux file system.
#pragma once

#include <string>

namespace corvanta::platform::posix {

// Maps a Windows path to a native one: "X:\..." through the Wine prefix's dosdevices/x: link,
// any other path as a Unix path with "\" read as "/".
std::string WindowsToNativePath(const std::string& windowsPath);

}  // namespace corvanta::platform::posix
