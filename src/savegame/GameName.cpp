#include "savegame/GameName.h"

#include <algorithm>
#include <array>

#include "platform/Locale.h"

namespace corvanta::savegame {

DisplayNameSpan LocateDisplayName(std::span<const std::uint8_t> header) {
  const std::span<const std::uint8_t> window = header.first(std::min(header.size(), kHeaderSize));
  const auto tag =
      std::search(window.begin(), window.end(), kAliasTag.begin(), kAliasTag.end(),
                  [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
  if (tag == window.end()) return {};
  const std::size_t begin =
      static_cast<std::size_t>(tag - window.begin()) + kAliasTag.size() + kAliasSkip;
  if (begin >= window.size()) return {};
  const auto nul =
      std::find(window.begin() + static_cast<std::ptrdiff_t>(begin), window.end(), std::uint8_t{0});
  return {true, begin, static_cast<std::size_t>(nul - window.begin()), nul != window.end()};
}

std::string NameFromHeader(std::span<const std::uint8_t> header) {
  const DisplayNameSpan name = LocateDisplayName(header);
  // A name that runs to the end of the window has no end: no name.
  if (!name.Found || !name.Terminated) return {};
  return std::string(header.begin() + static_cast<std::ptrdiff_t>(name.Begin),
                     header.begin() + static_cast<std::ptrdiff_t>(name.End));
}

namespace {

// The name from what a read of the header window gave: a file shorter than the window, or one
// whose read failed, has no name.
std::string NameFromRead(std::span<const std::uint8_t> header) {
  if (header.size() < kHeaderSize) return {};
  return platform::AnsiToUtf8(NameFromHeader(header));
}

}  // namespace

std::string GetGameName(platform::IFileSystem& fs, const std::string& strFName) {
  std::string error;
  const std::unique_ptr<platform::IFile> file = fs.Open(strFName, platform::OpenMode::Read, error);
  if (file == nullptr) return error;
  std::array<std::uint8_t, kHeaderSize> header{};
  std::size_t got = 0;
  const bool read = file->ReadAt(0, header, got);
  file->Close();
  return NameFromRead(std::span<const std::uint8_t>(header).first(read ? got : 0));
}

std::string GetGameName(const platform::ListedFile& file) {
  if (!file.Opened) return file.OpenError;
  return NameFromRead(file.Head);
}

}  // namespace corvanta::savegame
