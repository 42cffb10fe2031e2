// Reading a small file that the program does not own — a Wine prefix's registry, the settings
// file — whatever stands at its place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace corvanta::platform::posix {

// The whole content of a regular file of at most `limit` bytes; nothing when the path names
// anything else (a folder, a pipe, a device), when it cannot be opened or read, or when it holds
// more. Never waits for a pipe's writer and never reads past the limit.
std::optional<std::string> ReadRegularFile(const std::string& nativePath, std::size_t limit);

// The same into `content`, whose storage is reused: one string serves many files of megabytes
// each without an allocation per file. False (and `content` unspecified) where the above gives
// nothing.
bool ReadRegularFile(const std::string& nativePath, std::size_t limit, std::string& content);

}  // namespace corvanta::platform::posix
