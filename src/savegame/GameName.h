// The display name a savegame carries behind "ALIASNAME" in its first 1024 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/FileSystem.h"

namespace corvanta::savegame {

inline constexpr std::size_t kHeaderSize = 1024;
inline constexpr std::string_view kAliasTag = "ALIASNAME";
inline constexpr std::size_t kAliasSkip = 7;  // bytes between the tag and the name

// The raw name bytes found in a header window (any size; only the first kHeaderSize bytes
// count). Empty when the tag is missing or no NUL ends the name inside the window.
std::string NameFromHeader(std::span<const std::uint8_t> header);

// The display name as UTF-8; never fails: an unopenable file gives the platform's message
// text, a short or nameless file the empty text.
std::string GetGameName(platform::IFileSystem& fs, const std::string& strFName);

}  // namespace corvanta::savegame
