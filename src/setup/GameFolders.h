// Where the game and its savegames are, as a start works it out from the game's registry key,
// GOG's key and the program's own settings: the part of start-up that needs no window, so that
// the window and a command line settle the folders by the same rules.
#pragma once

#include <optional>
#include <string>

#include "platform/Registry.h"
#include "platform/Settings.h"
#include "setup/modRegSubs.h"

namespace corvanta::setup {

inline constexpr const char* kGameKey = "Software\\Max-Design\\ANNO1503";
// The GOG release records its folder here when its installer ran (32-bit view, value "path").
inline constexpr const char* kGogGameKey = "SOFTWARE\\GOG.com\\Games\\1438074791";
// The values read of those keys, and nothing else of the registry but the environment that an
// expandable folder needs: a Wine prefix's registry is read only so far.
inline constexpr const char* kGamePathValue = "GAMEPATH";
inline constexpr const char* kGogPathValue = "path";
inline constexpr const char* kPlayerValue = "AKTPLAYER";   // below HKEY_CURRENT_USER
inline constexpr const char* kVersionValue = "VERSION";    // below HKEY_LOCAL_MACHINE
inline constexpr const char* kLanguageValue = "LANGUAGE";  // below HKEY_LOCAL_MACHINE
inline constexpr const char* kSettingsApp = "Corvanta";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kSettingANNOPath = "ANNOPath";
inline constexpr const char* kSettingGAMESPath = "GAMESPath";
inline constexpr const char* kSaveGameFolder = "SaveGame\\";

enum class FolderSource {
  GameKey,  // GAMEPATH of the game's key
  GogKey,   // GOG's key, when the game's key has no folder
  Setting,  // the installation folder stored earlier (picked by the player, or GOG's)
  Picked,   // picked by the player in this start
  Missing,  // none of them: the player must be asked
};

struct GameFolders {
  // Ends in a backslash, except a stored one, which is taken as it was stored; empty while
  // Missing.
  std::string ANNOPath;
  FolderSource From = FolderSource::Missing;
  // The stored savegame root, else ANNOPath + "SaveGame\"; empty while the installation folder
  // is missing and no root is stored.
  std::string GAMESPath;
  bool GAMESPathStored = false;
};

// The installation folder: GAMEPATH of the game's key, else GOG's key, else the ANNOPath
// setting; then the savegame root. A folder value of any kind but text is none (folder rule of
// ReadFolderValue), and every text ends at its first NUL. Reads only; stores nothing.
GameFolders FindGameFolders(platform::IRegistry& registry, platform::ISettingsStore& settings,
                            platform::IEnvironmentExpander& environment, const ReportError& report);

// The folders once the player picked the installation folder `picked` (not empty).
GameFolders WithPickedFolder(GameFolders folders, const std::string& picked);

// Stores what later starts must find without asking again: the installation folder when it was
// picked, or came from GOG's key and is not stored yet, and the savegame root when it was
// derived rather than stored. The window does this; a command never stores anything.
void RememberGameFolders(platform::ISettingsStore& settings, const GameFolders& folders);

// A text value of the game's key (AKTPLAYER below HKEY_CURRENT_USER, VERSION and LANGUAGE below
// HKEY_LOCAL_MACHINE), ended at its first NUL; nothing when it cannot be read.
std::optional<std::string> ReadGameText(platform::IRegistry& registry, platform::RegRoot root,
                                        const std::string& name, const ReportError& report);

// A text as the game and Windows read it: up to its first NUL.
std::string BeforeNul(std::string text);

}  // namespace corvanta::setup
