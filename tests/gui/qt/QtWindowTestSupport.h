// What the Qt window's tests need besides the shared Qt test pieces: a Wine prefix with the
// game installed, file times, and a closer for message boxes.
#pragma once

#include <sys/stat.h>
#include <time.h>
#include <utime.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/QtTestSupport.h"
#include "support/TempDir.h"

namespace corvanta::test::qt {

// Sets a file's modification time to a local wall-clock time.
inline void SetLocalModifiedTime(const std::filesystem::path& file, int year, int month, int day,
                                 int hour, int minute) {
  tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  utimbuf times{when, when};
  ASSERT_EQ(utime(file.c_str(), &times), 0) << file;
}

// A Wine prefix as Wine lays it out, in a temporary folder: system.reg (HKLM), user.reg
// (HKCU), drive_c and the dosdevices link c: -> ../drive_c. A 64-bit prefix, so the 32-bit
// game's machine key lies below Software\Wow6432Node.
class WinePrefix {
 public:
  // A value in the game's key: name and text.
  using Values = std::map<std::string, std::string>;

  explicit WinePrefix(const TempDir& dir) : Dir_(dir) {
    dir.MakeFolder("prefix\\drive_c");
    dir.MakeFolder("prefix\\dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", Root() / "dosdevices" / "c:");
  }

  std::filesystem::path Root() const { return Dir_.Native("prefix"); }
  // Native path of a Windows path below C:.
  std::filesystem::path DriveC(const std::string& below = {}) const {
    return Dir_.Native("prefix\\drive_c\\" + below);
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
    Dir_.WriteFile("prefix\\" + std::string(file), text);
  }

  const TempDir& Dir_;
};

// Closes every message box that comes up, OK, and keeps what it said.
class MessageBoxCloser {
 public:
  struct Box {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon;
    const QWidget* Owner;  // the window it stands over, or none
  };

  MessageBoxCloser() {
    QObject::connect(&Timer_, &QTimer::timeout, [this] { Poll(); });
    Timer_.start(5);
  }

  std::vector<Box> Boxes;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    Boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
    box->button(QMessageBox::Ok)->click();
  }

  QTimer Timer_;
};

}  // namespace corvanta::test::qt
