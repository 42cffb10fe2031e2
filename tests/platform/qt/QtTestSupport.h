// Shared pieces of the Qt frontend's tests: the one QApplication, environment overrides, a
// Wine prefix with the game installed, savegame files and a closer for message boxes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <utime.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

// Readable failure messages for QString values (found by argument-dependent lookup).
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace corvanta::test::qt {

using test::ScopedEnv;

// Creates the program's QApplication before the first test and removes it after the last.
// Without a display given, the tests draw off screen.
class QtApplicationEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App_ = new QApplication(Argc_, Argv_);
    // Tests close windows without ending the program.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    delete App_;
    App_ = nullptr;
  }

 private:
  inline static char Name_[] = "platform_qt_tests";
  inline static char* Argv_[] = {Name_, nullptr};
  inline static int Argc_ = 1;
  QApplication* App_ = nullptr;
};

inline ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// A savegame: the display name behind "ALIASNAME" in the 1024-byte header, the limits record
// behind "LIMITS" further on, and filler up to `Size` bytes.
struct SaveGameSpec {
  std::string DisplayName;
  std::int16_t Ships = 0;
  std::int16_t Soldiers = 0;
  std::size_t Size = 2100;
};

inline constexpr std::size_t kAliasOffset = 16;
inline constexpr std::size_t kAliasSkip = 7;  // bytes between the tag and the name
inline constexpr std::size_t kLimitsTagOffset = 1500;
inline constexpr std::size_t kRecordOffset = kLimitsTagOffset + 6;
inline constexpr std::size_t kShipsOffset = kRecordOffset + 10;
inline constexpr std::size_t kSoldiersOffset = kRecordOffset + 12;

inline void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int16_t value) {
  const auto raw = static_cast<std::uint16_t>(value);
  bytes.at(offset) = static_cast<std::uint8_t>(raw & 0xFF);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(raw >> 8);
}

inline std::vector<std::uint8_t> SaveGameBytes(const SaveGameSpec& shape) {
  std::vector<std::uint8_t> bytes(shape.Size, 0);
  // Filler that is neither NUL nor part of a tag, so a stray write shows.
  for (std::size_t i = 1100; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(0x80 + i % 61);
  const std::string alias = "ALIASNAME";
  std::copy(alias.begin(), alias.end(), bytes.begin() + kAliasOffset);
  const std::size_t name = kAliasOffset + alias.size() + kAliasSkip;
  std::copy(shape.DisplayName.begin(), shape.DisplayName.end(), bytes.begin() + name);
  bytes.at(name + shape.DisplayName.size()) = 0;
  const std::string tag = "LIMITS";
  std::copy(tag.begin(), tag.end(), bytes.begin() + kLimitsTagOffset);
  for (std::size_t i = 0; i < 10; ++i)
    bytes.at(kRecordOffset + i) = static_cast<std::uint8_t>(0xA0 + i);
  PutLe16(bytes, kShipsOffset, shape.Ships);
  PutLe16(bytes, kSoldiersOffset, shape.Soldiers);
  return bytes;
}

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
    Boxes.push_back({box->windowTitle(), box->text(), box->icon()});
    box->button(QMessageBox::Ok)->click();
  }

  QTimer Timer_;
};

}  // namespace corvanta::test::qt
