// A Wine prefix as Wine lays it out, in a test's temporary folder: system.reg (HKLM), user.reg
// (HKCU), drive_c and the dosdevices link c: -> ../drive_c. A 64-bit prefix, so the 32-bit
// game's machine key lies below Software\Wow6432Node.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/TempDir.h"

namespace corvanta::test {

class WinePrefix {
 public:
  // A value in the game's key: name and text.
  using Values = std::map<std::string, std::string>;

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

  // Writes both registry files; an empty map leaves the game's key out of that file.
  void WriteRegistry(const Values& machine, const Values& user) const {
    WriteRegFile("system.reg", "\\\\Machine", "Software\\\\Wow6432Node\\\\Max-Design\\\\ANNO1503",
                 machine);
    WriteRegFile("user.reg", "\\\\User\\\\S-1-5-21-0-0-0-1000",
                 "Software\\\\Max-Design\\\\ANNO1503", user);
  }

 private:
  static std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\\' || c == '"') out += '\\';
      out += c;
    }
    return out;
  }

  void WriteRegFile(const char* file, const char* relativeTo, const char* key,
                    const Values& values) const {
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to ";
    text += relativeTo;
    text +=
        "\n\n#arch=win64\n\n[Software\\\\Wine] 1700000000\n#time=1da0b0c0d0e0f00\n"
        "\"Version\"=\"win10\"\n\n";
    if (!values.empty()) {
      text += "[" + std::string(key) + "] 1700000000\n#time=1da0b0c0d0e0f00\n";
      for (const auto& [name, value] : values) {
        text += "\"" + Escaped(name) + "\"=\"" + Escaped(value) + "\"\n";
      }
      text += "\n";
    }
    Dir_.WriteFile(Folder_ + "\\" + std::string(file), text);
  }

  const TempDir& Dir_;
  std::string Folder_;
};

}  // namespace corvanta::test
