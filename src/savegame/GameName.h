// The display name a savegame carries behind "ALIASNAME" in its first 1024 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace corvanta::savegame {

inline constexpr std::size_t kHeaderSize = 1024;
inline constexpr std::string_view kAliasTag = "ALIASNAME";
inline constexpr std::size_t kAliasSkip = 7;  // bytes between the tag and the name

// Where the display name stands in a header window (any size; only the first kHeaderSize bytes
// count), as 0-based offsets into the window.
struct DisplayNameSpan {
  bool Found = false;       // the first "ALIASNAME" leaves room for the name inside the window
  std::size_t Begin = 0;    // first byte of the name, behind the tag and the skipped bytes
  std::size_t End = 0;      // the NUL that ends the name, or the window's end when none does
  bool Terminated = false;  // a NUL ends the name inside the window
};
DisplayNameSpan LocateDisplayName(std::span<const std::uint8_t> header);

// The raw name bytes found in a header window. Empty when the tag is missing or no NUL ends the
// name inside the window.
std::string NameFromHeader(std::span<const std::uint8_t> header);

// The display name as UTF-8; never fails: an unopenable file gives the platform's message
// text, a short or nameless file the empty text.
std::string GetGameName(platform::IFileSystem& fs, const std::string& strFName);
// The same for a file a listing has read (IFileSystem::ListFiles with kHeaderSize), with no
// open of its own.
std::string GetGameName(const platform::ListedFile& file);

}  // namespace corvanta::savegame
