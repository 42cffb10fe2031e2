#include "setup/GameFolders.h"

#include <algorithm>
#include <utility>

#include "discovery/modBasis.h"

namespace corvanta::setup {
namespace {

std::optional<std::string> FolderValue(platform::IRegistry& registry,
                                       platform::IEnvironmentExpander& environment, const char* key,
                                       const char* value, const ReportError& report) {
  std::string folder;
  if (!ReadFolderValue(registry, environment, platform::RegRoot::LocalMachine, key, value, folder,
                       report)) {
    return std::nullopt;
  }
  // An empty text counts as read, as the game's own reader takes it.
  return BeforeNul(std::move(folder));
}

}  // namespace

std::string BeforeNul(std::string text) {
  text.resize(std::min(text.find('\0'), text.size()));
  return text;
}

GameFolders FindGameFolders(platform::IRegistry& registry, platform::ISettingsStore& settings,
                            platform::IEnvironmentExpander& environment,
                            const ReportError& report) {
  const auto setting = [&](const char* key) {
    return BeforeNul(settings.Read(kSettingsApp, kSettingsSection, key, ""));
  };
  GameFolders folders;
  if (auto folder = FolderValue(registry, environment, kGameKey, kGamePathValue, report)) {
    folders.ANNOPath = discovery::AddBackslash(*folder);
    folders.From = FolderSource::GameKey;
  } else if (auto gog = FolderValue(registry, environment, kGogGameKey, kGogPathValue, report)) {
    folders.ANNOPath = discovery::AddBackslash(*gog);
    folders.From = FolderSource::GogKey;
  } else if (auto stored = setting(kSettingANNOPath); !stored.empty()) {
    folders.ANNOPath = std::move(stored);
    folders.From = FolderSource::Setting;
  }
  folders.GAMESPath = setting(kSettingGAMESPath);
  folders.GAMESPathStored = !folders.GAMESPath.empty();
  if (!folders.GAMESPathStored && folders.From != FolderSource::Missing) {
    folders.GAMESPath = discovery::AddBackslash(folders.ANNOPath) + kSaveGameFolder;
  }
  return folders;
}

GameFolders WithPickedFolder(GameFolders folders, const std::string& picked) {
  folders.ANNOPath = discovery::AddBackslash(picked);
  folders.From = FolderSource::Picked;
  if (!folders.GAMESPathStored) {
    folders.GAMESPath = discovery::AddBackslash(folders.ANNOPath) + kSaveGameFolder;
  }
  return folders;
}

void RememberGameFolders(platform::ISettingsStore& settings, const GameFolders& folders) {
  if (folders.From == FolderSource::Missing) return;
  const bool newFromGog = folders.From == FolderSource::GogKey &&
                          BeforeNul(settings.Read(kSettingsApp, kSettingsSection, kSettingANNOPath,
                                                  "")) != folders.ANNOPath;
  if (folders.From == FolderSource::Picked || newFromGog) {
    settings.Write(kSettingsApp, kSettingsSection, kSettingANNOPath, folders.ANNOPath);
  }
  if (!folders.GAMESPathStored) {
    settings.Write(kSettingsApp, kSettingsSection, kSettingGAMESPath, folders.GAMESPath);
  }
}

std::optional<std::string> ReadGameText(platform::IRegistry& registry, platform::RegRoot root,
                                        const std::string& name, const ReportError& report) {
  std::string value;
  if (!ReadRegValue(registry, root, kGameKey, name, kRequestText, value, report)) {
    return std::nullopt;
  }
  return BeforeNul(std::move(value));
}

}  // namespace corvanta::setup
