/*
 * Wraps the shared settings store and redirects the two folder keys to a section of the prefix in
 * use, passing everything else straight through. The section's name is computed once, at
 * construction, from the resolved folder. Folders stored before that split are either moved over
 * or merely read in place, and both ways first pass the same test of whether they belong to this
 * prefix. Call either one before the folders are read.
 */
#include "wineprefix/PrefixSettings.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "discovery/modBasis.h"
#include "setup/GameFolders.h"
#include "wineprefix/Folders.h"

namespace corvanta::wineprefix {
namespace {

// The folder itself, for the player reading the settings file; never read back.
constexpr const char* kSettingFolder = "Folder";

// A folder that cannot be resolved, such as one not yet created, stands for itself.
std::string SameFolder(const std::string& folder) {
  if (folder.empty()) return folder;
  const auto real = Canonical(folder);
  return real ? *real : folder;
}

}  // namespace

std::string PrefixSection(const std::string& folder) {
  // A folder's slashes would nest groups in the settings file: its FNV-1a hash names it.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : SameFolder(folder)) {
    // Without the cast, a byte above 127 could be a negative char and would flip the upper bits of
    // the hash too, giving another name for the same folder.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "Prefix-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

PrefixSettings::PrefixSettings(platform::ISettingsStore& settings, std::string app,
                               std::string section, const PrefixToUse& use)
    : Settings_(settings),
      App_(std::move(app)),
      Section_(std::move(section)),
      Use_(use),
      PrefixSection_(PrefixSection(use.Folder)) {}

bool PrefixSettings::IsPrefixFolderKey(const std::string& app, const std::string& section,
                                       const std::string& key) const {
  return app == App_ && section == Section_ &&
         (key == setup::kSettingANNOPath || key == setup::kSettingGAMESPath);
}

std::string PrefixSettings::Read(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback) {
  if (!IsPrefixFolderKey(app, section, key)) return Settings_.Read(app, section, key, fallback);
  // Read with an empty fallback, so that "not stored" can be told apart and the next sources
  // tried; the caller's fallback comes last.
  std::string value = Settings_.Read(app, PrefixSection_, key, "");
  if (value.empty() && ReadEarlier_) value = Settings_.Read(app, section, key, "");
  // Ends in a backslash like a folder read from the registry, which it stands in for.
  if (value.empty() && key == setup::kSettingANNOPath && !Use_.GogGameFolder.empty()) {
    value = discovery::AddBackslash(Use_.GogGameFolder);
  }
  return value.empty() ? fallback : value;
}

void PrefixSettings::Write(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) {
  if (!IsPrefixFolderKey(app, section, key)) {
    Settings_.Write(app, section, key, value);
    return;
  }
  Settings_.Write(app, PrefixSection_, kSettingFolder, Use_.Folder);
  Settings_.Write(app, PrefixSection_, key, value);
}

bool PrefixSettings::EarlierFoldersAreOurs(const std::string& remembered) const {
  const bool ours = remembered.empty() ? Use_.Source != PrefixSource::CommandLine
                                       : SameFolder(remembered) == SameFolder(Use_.Folder);
  if (!ours) return false;
  // One stored folder is enough to refuse: an old path is not mixed with a pair the prefix already
  // has.
  for (const char* key : {setup::kSettingANNOPath, setup::kSettingGAMESPath}) {
    if (!Settings_.Read(App_, PrefixSection_, key, "").empty()) return false;
  }
  return true;
}

void PrefixSettings::AdoptEarlierFolders(const std::string& remembered) {
  if (!EarlierFoldersAreOurs(remembered)) return;
  bool moved = false;
  for (const char* key : {setup::kSettingANNOPath, setup::kSettingGAMESPath}) {
    const std::string earlier = Settings_.Read(App_, Section_, key, "");
    if (earlier.empty()) continue;
    // Goes through this class's Write, which redirects the key to the prefix's section.
    Write(App_, Section_, key, earlier);
    moved = true;
  }
  if (!moved) return;
  for (const char* key : {setup::kSettingANNOPath, setup::kSettingGAMESPath}) {
    // Goes to the store directly; Write would redirect it and empty the folders just copied.
    // Clearing only after both copies means a stop in between loses nothing.
    Settings_.Write(App_, Section_, key, "");
  }
}

void PrefixSettings::ReadEarlierFolders(const std::string& remembered) {
  ReadEarlier_ = EarlierFoldersAreOurs(remembered);
}

}  // namespace corvanta::wineprefix
