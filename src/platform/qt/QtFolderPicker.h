// The folder picker on Linux: Qt's folder dialog, answering with a path the program's Windows
// paths can hold.
#pragma once

#include <QString>
#include <string>

#include "platform/FolderPicker.h"

namespace corvanta::platform::qt {

class QtFolderPicker final : public IFolderPicker {
 public:
  // Works in the Wine prefix in the folder `prefix`.
  explicit QtFolderPicker(std::string prefix);

  // The start folder is one of the program's paths; without one the dialog opens in the Wine
  // prefix's drive_c, where the game is installed, or else in the home folder. The answer is
  // the chosen folder as a drive path of the prefix ("C:\Games\ANNO 1503") when a drive of
  // the prefix holds it, else the Unix path; empty text on cancel.
  std::string BrowseForFolder(const std::string& title, const std::string& startFolder) override;

 private:
  std::string Prefix_;
};

// A Unix folder as a drive path of the prefix at `prefix`: the drive whose dosdevices link
// covers the longest leading part of the folder wins, so a folder in drive_c becomes
// "C:\..." rather than "Z:\home\...". Empty text when no drive covers it.
std::string DrivePathInPrefix(const QString& unixFolder, const QString& prefix);

}  // namespace corvanta::platform::qt
