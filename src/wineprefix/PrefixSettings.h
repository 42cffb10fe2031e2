// The program's settings as seen from one Wine prefix: the installation and savegame folders
// (ANNOPath, GAMESPath) belong to the prefix they were found in, in a settings section of
// their own, so that another prefix never shows them. Every other setting is shared. The
// window reads and stores the folders as before, unaware of the prefix.
#pragma once

#include <string>

#include "platform/Settings.h"
#include "wineprefix/PrefixChoice.h"

namespace corvanta::wineprefix {

// The section that keeps the folders of the prefix in `folder` ("Prefix-" and a number made
// from the folder with its links resolved).
std::string PrefixSection(const std::string& folder);

class PrefixSettings final : public platform::ISettingsStore {
 public:
  // Over `settings`, for the folders of `use` below `app`/`section`. A GOG copy found in the
  // prefix stands in for a stored installation folder until one is stored.
  PrefixSettings(platform::ISettingsStore& settings, std::string app, std::string section,
                 const PrefixToUse& use);

  std::string Read(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& fallback) override;
  void Write(const std::string& app, const std::string& section, const std::string& key,
             const std::string& value) override;

  // Moves the folders stored by versions that kept one pair for every prefix into the section
  // of the prefix they came from: the remembered prefix `remembered` (as read before this
  // start stored anything), or when none was remembered, the prefix this start uses unless it
  // is given for one start with --prefix. Other prefixes never see them; nothing is moved when
  // this prefix has folders of its own.
  void AdoptEarlierFolders(const std::string& remembered);

  // The same folders read where they are, for a caller that stores nothing (the command line).
  void ReadEarlierFolders(const std::string& remembered);

 private:
  bool EarlierFoldersAreOurs(const std::string& remembered) const;
  bool IsPrefixFolderKey(const std::string& app, const std::string& section,
                         const std::string& key) const;

  platform::ISettingsStore& Settings_;
  std::string App_;
  std::string Section_;
  PrefixToUse Use_;
  std::string PrefixSection_;
  bool ReadEarlier_ = false;
};

}  // namespace corvanta::wineprefix
