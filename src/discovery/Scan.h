// Finding player profiles and their savegames on disk. The window's GetProfiles and
// GetSaveGames put the results into its controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "savegame/GameName.h"
#include "savegame/modCorvanta.h"

namespace corvanta::discovery {

inline constexpr const char* kProfileMarker = "user.dat";

// Profile folder names below `root` (which ends in a backslash), in listing order and exactly
// as the file system gave them: folders holding a "user.dat", never "." or "..", nor a name
// Windows never creates.
std::vector<std::string> ScanProfiles(platform::IFileSystem& fs, const std::string& root);

// Empties the whole table (every row a default row), then fills one row per "*.sav" file of
// `folder` (which ends in a backslash) in listing order, at most kTableRows; the listing stops once
// the table is full. FileName holds the name exactly as the file system gave it. An entry whose
// date or size cannot be read, or whose name Windows never creates, is passed over. Returns the
// number of rows filled; the rows are not sorted.
// `headBytes` is how much of each savegame the listing reads through its one open; `seen` is
// handed each file a row was filled from, with that row, while its Head is valid.
using SeenSaveGame = std::function<void(std::int16_t row, const platform::ListedFile& file)>;
std::int16_t ScanSaveGames(platform::IFileSystem& fs, const std::string& folder,
                           savegame::SaveGameTableType& table,
                           std::size_t headBytes = savegame::kHeaderSize,
                           const SeenSaveGame& seen = {});

// Whether Windows would create an entry of this name: none that ends in "." or a blank, as
// Windows strips those, so that such a name stands for another entry's.
bool IsNameWindowsCreates(const std::string& name);

// Whole kilobytes plus one, so never below 1.
std::int32_t SizeInKb(std::int64_t bytes);

}  // namespace corvanta::discovery
