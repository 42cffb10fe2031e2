// What the window shows of the game's profiles and savegames, for the window and the command
// line alike, so that both list and address them the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "savegame/LimitsStream.h"
#include "savegame/modCorvanta.h"

namespace corvanta::discovery {

// The row of `profiles` (folder names as ScanProfiles gave them) that is the current player's:
// compared with the folder names themselves, as what is shown of a name may stand for more
// than one. None when there is no player or no folder of that name.
std::optional<std::size_t> CurrentProfile(const std::vector<std::string>& profiles,
                                          const std::optional<std::string>& player);

// The folder a profile's savegames are listed from: `root` exactly as the savegame root was
// given, then the profile's folder name.
std::string ProfileFolder(const std::string& root, const std::string& profile);

// The path a savegame is read and written through, and noted in the journal by.
std::string SaveGamePath(const std::string& root, const std::string& profile,
                         const std::string& fileName);

// The profile's savegames (ScanSaveGames of `folder`) in the order the window lists them: by
// display name. Returns the number of rows.
std::int16_t ListSaveGames(platform::IFileSystem& fs, const std::string& folder,
                           savegame::SaveGameTableType& table);

// The limits of each row as far as the bytes the listing read of it tell, by row.
using ListedLimits = std::vector<std::optional<savegame::ReadResult>>;

// ListSaveGames that reads the first kReadChunk bytes of each savegame through the listing's
// own open, and gives each row's limits where those bytes decide them: Found, or NoRecord when
// they were the whole file. None where the rest of the file must be read (ReadLimits); a
// command that shows many savegames' limits opens each one once that way.
std::int16_t ListSaveGamesWithLimits(platform::IFileSystem& fs, const std::string& folder,
                                     savegame::SaveGameTableType& table, ListedLimits& limits);

}  // namespace corvanta::discovery
