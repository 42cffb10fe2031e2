// The Wine prefixes that launchers keep in a home folder. Only directory listings and the
// launchers' small lists are read; nothing is started, and a candidate that is broken,
// unreadable or part of a loop of links is passed over silently. Another launcher is another
// place offered in CandidatePrefixes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvanta::wineprefix {

enum class Launcher { Wine, Lutris, Steam, Bottles, Heroic, PlayOnLinux, CrossOver, Winetricks };

// The launcher's name as the player knows it, e.g. "Steam Proton".
std::string_view LauncherName(Launcher launcher);

// The GOG release's own id, in its records and in the name of its goggame-<id>.info file.
inline constexpr const char* kGogGameId = "1438074791";

// Where a home keeps the launchers' files: the home folder and its XDG folders for settings
// and data, and the folder of the search's cache. Made from a home alone, the XDG folders are
// the home's .config and .local/share, and there is no cache.
struct HomePlaces {
  HomePlaces(std::string home);  // NOLINT(google-explicit-constructor): a home is its places
  std::string Folder;
  std::string ConfigHome;
  std::string DataHome;
  std::string CacheHome;  // empty: every search reads every registry
};

// The home's places with $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_CACHE_HOME where they are
// set to an absolute path (a relative one is ignored, as the XDG rules say); the cache in
// ~/.cache otherwise.
HomePlaces PlacesFromEnvironment(const std::string& home);

struct PrefixCandidate {
  std::string Folder;  // as found: a symbolic link in it is not resolved
  Launcher From = Launcher::Wine;
  // The GOG copy's folder that a launcher's record places in this prefix (a Linux path), and
  // that record; both empty when none does.
  std::string GogFolder = {};
  std::string GogRecord = {};
};

// Whether `folder` is a Wine prefix: a folder holding the file system.reg and the folder
// dosdevices (links followed).
bool IsWinePrefix(const std::string& folder);

// Every Wine prefix the launchers keep in the home, in this order: ~/.wine; Lutris (the prefix
// of each game's YAML in its config and data folders, native and Flatpak, or for a YAML with
// only an executable the prefix Lutris works out from it; then the folders of its games
// folder); Steam Proton (compatdata/*/pfx of the libraries of the native, Snap and Flatpak
// Steam, and of each further library that their libraryfolders.vdf lists); Bottles (native,
// then Flatpak: its bottles folder or the custom one data.yml names, and each bottle kept
// elsewhere that a placeholder names); Heroic (each game's winePrefix, native then Flatpak, the
// default prefix folder its config.json names, Prefixes/* and Prefixes/default/* below
// ~/Games/Heroic); winetricks; PlayOnLinux; CrossOver. A prefix reached twice (a link, a second
// list naming it) is listed once, where it was first found; a GOG record met later is added to
// it. Entries of one folder come in name order.
std::vector<PrefixCandidate> CandidatePrefixes(const HomePlaces& home);

}  // namespace corvanta::wineprefix
