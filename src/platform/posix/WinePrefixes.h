// The Wine prefixes that launchers keep in a home folder, and which of them hold a game.
//
// Only directory listings and small text files are read (the launchers' lists, and from each
// candidate the part of system.reg that can hold the game's key); nothing is started, and a
// candidate that is broken, unreadable or part of a loop of links is passed over silently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::platform::posix {

enum class Launcher { Wine, Lutris, Steam, Bottles, Heroic, PlayOnLinux, CrossOver };

// The launcher's name as the player knows it, e.g. "Steam Proton".
std::string_view LauncherName(Launcher launcher);

struct PrefixCandidate {
  std::string Folder;  // as found: a symbolic link in it is not resolved
  Launcher From = Launcher::Wine;
};

// A value below HKEY_LOCAL_MACHINE that marks the game as installed in a prefix.
struct GameKey {
  std::string Key;    // backslash-separated, e.g. "Software\Maker\Game"
  std::string Value;  // e.g. "GAMEPATH"
};

struct GamePrefix {
  std::string Folder;
  Launcher From = Launcher::Wine;
  std::string GameFolder;       // the value of the game's key: a Windows path
  std::int64_t LastChange = 0;  // newest change of system.reg or user.reg, seconds since 1970
};

// Whether `folder` is a Wine prefix: a folder holding the file system.reg and the folder
// dosdevices (links followed).
bool IsWinePrefix(const std::string& folder);

// Every Wine prefix the launchers keep below `home`, in this order: ~/.wine; Lutris (the
// prefix of each game's YAML in ~/.config/lutris/games and ~/.local/share/lutris/games, then
// the folders of ~/Games); Steam Proton (compatdata/*/pfx of the libraries below ~/.steam/steam,
// ~/.local/share/Steam and the Flatpak's data folder, and of each further library that their
// libraryfolders.vdf lists); Bottles (native, then Flatpak); Heroic (Prefixes/* and
// Prefixes/default/* below ~/Games/Heroic); PlayOnLinux; CrossOver. A prefix reached twice (a
// link, a second list naming it) is listed once, where it was first found. Entries of one
// folder come in name order.
std::vector<PrefixCandidate> CandidatePrefixes(const std::string& home);

// The candidate with the game's value read from its registry, in both views of a 64-bit
// prefix; nothing when it is no Wine prefix, or its registry holds no such value or an empty
// one.
std::optional<GamePrefix> GameInPrefix(const PrefixCandidate& candidate, const GameKey& game);

// The candidates below `home` that hold the game, in the order of CandidatePrefixes.
std::vector<GamePrefix> PrefixesWithGame(const std::string& home, const GameKey& game);

}  // namespace corvanta::platform::posix
