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

// Profile names below `root` (which ends in a backslash), in listing order: folders holding a
// "user.dat", never "." or "..".
std::vector<std::string> ScanProfiles(platform::IFileSystem& fs, const std::string& root);

// Empties the whole table, then fills one row per "*.sav" file of `folder` (which ends in a
// backslash) in listing order, at most kTableRows. An entry whose date or size cannot be read
// is passed over. Returns the number of rows filled; the rows are not sorted.
std::int16_t ScanSaveGames(platform::IFileSystem& fs, const std::string& folder,
                           savegame::SaveGameTableType& table);

// Whole kilobytes plus one, so never below 1.
std::int32_t SizeInKb(std::int64_t bytes);

}  // namespace corvanta::discovery
