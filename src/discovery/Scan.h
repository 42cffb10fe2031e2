// Finding player profiles and their savegames on disk. The window's GetProfiles and
// GetSaveGames put the results into its controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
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
std::int16_t ScanSaveGames(platform::IFileSystem& fs, const std::string& folder,
                           savegame::SaveGameTableType& table);

// Whether Windows would create an entry of this name: none that ends in "." or a blank, as
// Windows strips those, so that such a name stands for another entry's.
bool IsNameWindowsCreates(const std::string& name);

// Whole kilobytes plus one, so never below 1.
std::int32_t SizeInKb(std::int64_t bytes);

}  // namespace corvanta::discovery
