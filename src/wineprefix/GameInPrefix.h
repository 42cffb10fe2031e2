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
};

// The candidate with the game's folder, when it is a Wine prefix whose registry holds one: the
// value read in the view the 32-bit game reads, as a text, or as an expandable text expanded
// with the prefix's own environment. Any other kind of value (a number, bytes, a list of
// texts) is no folder, and neither is an empty text. Reads only the keys this needs from
// system.reg, and user.reg only for a text to expand.
std::optional<GamePrefix> GameInPrefix(const PrefixCandidate& candidate, const GameKey& game);

// The candidates below `home` that hold the game, in the order of CandidatePrefixes.
std::vector<GamePrefix> PrefixesWithGame(const std::string& home, const GameKey& game);

}  // namespace corvanta::wineprefix
