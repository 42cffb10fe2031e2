// A Wine prefix as Wine lays it out, in a test's temporary folder: system.reg (HKLM), user.reg
// (HKCU), drive_c and the dosdevices link c: -> ../drive_c. A 64-bit prefix, so the 32-bit
// game's machine key lies below Software\Wow6432Node.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/TempDir.h"
#include "support/WineRegFile.h"

namespace corvanta::test {

class WinePrefix {
 public:
  // A value in the game's key: name and text.
  using Values = std::map<std::string, std::string>;

  // The game's key in each registry file of a 64-bit prefix.
  static constexpr const char* kMachineGameKey = "Software\\Wow6432Node\\Max-Design\\ANNO1503";
  static constexpr const char* kUserGameKey = "Software\\Max-Design\\ANNO1503";

  // Makes the prefix in `folder`, a name inside `dir` ("\" separates sub-folders), or takes
  // the one made there before.
  explicit WinePrefix(const TempDir& dir, std::string folder = "prefix")
      : Dir_(dir), Folder_(std::move(folder)) {
    dir.MakeFolder(Folder_ + "\\drive_c");
    dir.MakeFolder(Folder_ + "\\dosdevices");
    const std::filesystem::path driveC = Root() / "dosdevices" / "c:";
    if (!std::filesystem::is_symlink(driveC)) {  // a prefix made again keeps its drive
      std::filesystem::create_directory_symlink("../drive_c", driveC);
    }
  }

  std::filesystem::path Root() const { return Dir_.Native(Folder_); }
  // Native path of a Windows path below C:.
  std::filesystem::path DriveC(const std::string& below = {}) const {
    return Dir_.Native(Folder_ + "\\drive_c\\" + below);
  }

  // Writes both registry files with texts in the game's key; an empty map leaves the key out.
  void WriteRegistry(const Values& machine, const Values& user) const {
    WriteRegistry(Hive(WineRegFile::Hive::Machine, kMachineGameKey, machine),
                  Hive(WineRegFile::Hive::User, kUserGameKey, user));
  }
  // Writes both registry files as given.
  void WriteRegistry(const WineRegFile& machine, const WineRegFile& user) const {
    Dir_.WriteFile(Folder_ + "\\system.reg", machine.Contents());
    Dir_.WriteFile(Folder_ + "\\user.reg", user.Contents());
  }

 private:
  // A file of a fresh prefix, with the game's key holding `values` when there are any.
  static WineRegFile Hive(WineRegFile::Hive hive, const char* key, const Values& values) {
    WineRegFile file(hive);
    file.Key("Software\\Wine").Text("Version", "win10");
    if (!values.empty()) file.Key(key);
    for (const auto& [name, value] : values) file.Text(name, value);
    return file;
  }

  const TempDir& Dir_;
  std::string Folder_;
};

}  // namespace corvanta::test
