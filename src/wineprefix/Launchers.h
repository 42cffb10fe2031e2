// The Wine prefixes that launchers keep in a home folder. Only directory listings and the
// launchers' small lists are read; nothing is started, and a candidate that is broken,
// unreadable or part of a loop of links is passed over silently. Another launcher is another
// place offered in CandidatePrefixes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvanta::wineprefix {

enum class Launcher { Wine, Lutris, Steam, Bottles, Heroic, PlayOnLinux, CrossOver };

// The launcher's name as the player knows it, e.g. "Steam Proton".
std::string_view LauncherName(Launcher launcher);

struct PrefixCandidate {
  std::string Folder;  // as found: a symbolic link in it is not resolved
  Launcher From = Launcher::Wine;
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

}  // namespace corvanta::wineprefix
