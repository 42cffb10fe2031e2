// Whether a Wine prefix holds the game, by its folder in the prefix's registry: read with the
// reader the window reads it with at start (setup::ReadFolderValue), so that the search offers
// exactly the prefixes in which the window finds a folder, and shows the folder it will use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wineprefix/Launchers.h"

namespace corvanta::wineprefix {

// A value below HKEY_LOCAL_MACHINE that holds the game's folder.
struct GameKey {
  std::string Key;    // backslash-separated, e.g. "Software\Maker\Game"
  std::string Value;  // e.g. "GAMEPATH"
};

struct GamePrefix {
  std::string Folder;
  Launcher From = Launcher::Wine;
  std::string GameFolder;       // a Windows path, an expandable one expanded
  std::int64_t LastChange = 0;  // newest change of system.reg or user.reg, seconds since 1970
  // Where the GOG copy was found when the registry does not hold the game: the launcher's
  // record or the copy's goggame-<id>.info; empty for a find in the registry.
  std::string GogRecord = {};
};

// The candidate with the game's folder, when it is a Wine prefix whose registry holds one: the
// value read in the view the 32-bit game reads, as a text, or as an expandable text expanded
// with the prefix's own environment. Any other kind of value (a number, bytes, a list of
// texts) is no folder, and neither is an empty text. Reads only the keys this needs from
// system.reg, and user.reg only for a text to expand. Without such a value, the GOG copy is
// the game: the folder the candidate's launcher record names, else a folder of drive_c's
// "GOG Games" or GOG Galaxy's "Games" holding goggame-<id>.info, as a drive path of the prefix
// (a Linux path where no drive reaches it).
std::optional<GamePrefix> GameInPrefix(const PrefixCandidate& candidate, const GameKey& game);

// The candidates of the home that hold the game, in the order of CandidatePrefixes.
std::vector<GamePrefix> PrefixesWithGame(const HomePlaces& home, const GameKey& game);

}  // namespace corvanta::wineprefix
