// The settings store on Linux: an INI file under the user's configuration folder, and whatever
// else may stand in its place.
#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtTestSupport.h"
#include "support/RowName.h"
#include "support/SpecialFiles.h"
#include "support/TempDir.h"
#include "support/Watchdog.h"

namespace corvanta::test::qt {
namespace {

namespace fs = std::filesystem;
using platform::qt::QtSettingsStore;

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  TempDir Dir;
  ScopedEnv Config{"XDG_CONFIG_HOME", Dir.Native("config").string()};
  QtSettingsStore Store;
};

TEST_F(QtSettingsStoreTest, MissingKeyGivesTheFallbackAndCreatesNoFile) {
  EXPECT_EQ(Store.Read("Corvanta", "Settings", "ANNOPath", ""), "");
  EXPECT_EQ(Store.Read("Corvanta", "Settings", "ANNOPath", "fallback"), "fallback");
  EXPECT_FALSE(fs::exists(Dir.Native("config")));
}

TEST_F(QtSettingsStoreTest, WritesTheApplicationsIniFileUnderXdgConfigHome) {
  Store.Write("Corvanta", "Settings", "GAMESPath", "C:\\Games\\ANNO 1503\\SaveGame\\");

  const fs::path file = Dir.Native("config") / "Corvanta" / "Corvanta.ini";
  ASSERT_TRUE(fs::exists(file));
  QSettings ini(QString::fromStdString(file.string()), QSettings::IniFormat);
  EXPECT_EQ(ini.childGroups(), QStringList{QStringLiteral("Settings")});
  EXPECT_EQ(ini.value(QStringLiteral("Settings/GAMESPath")).toString(),
            QStringLiteral("C:\\Games\\ANNO 1503\\SaveGame\\"));
  // A second store object, as in the next run of the program, reads it back.
  EXPECT_EQ(QtSettingsStore().Read("Corvanta", "Settings", "GAMESPath", ""),
            "C:\\Games\\ANNO 1503\\SaveGame\\");
}

TEST_F(QtSettingsStoreTest, ValuesComeBackExactly) {
  const std::vector<std::string> values = {
      "",
      " ",
      "C:\\Games\\ANNO 1503\\",
      "/home/player/Games/ANNO 1503",
      "C:\\Spiele\\Die Sache, die \"Anno\" hei\xC3\x9Ft; 1503\\",
      "\\\\server\\share\\=\\#not a comment",
      "@Variant(not a variant)",
      "\xE5\x90\x8D\xE5\x89\x8D \xF0\x9F\x9A\xA2",
  };
  for (const auto& value : values) {
    SCOPED_TRACE(value);
    Store.Write("Corvanta", "Settings", "ANNOPath", value);
    EXPECT_EQ(Store.Read("Corvanta", "Settings", "ANNOPath", "fallback"), value);
  }
}

TEST_F(QtSettingsStoreTest, HandEditedValuesAreReadAsTyped) {
  Dir.WriteFile("config\\Corvanta\\Corvanta.ini",
                std::string("[Settings]\n"
                            "ANNOPath=C:\\\\Spiele\\\\Anno, Gold\\\\\n"
                            "GAMESPath=D:\\\\Saves\\\\\n"));
  EXPECT_EQ(Store.Read("Corvanta", "Settings", "ANNOPath", "fallback"), "C:\\Spiele\\Anno, Gold\\");
  EXPECT_EQ(Store.Read("Corvanta", "Settings", "GAMESPath", "fallback"), "D:\\Saves\\");
}

TEST_F(QtSettingsStoreTest, ApplicationsSectionsAndKeysAreKeptApart) {
  Store.Write("Corvanta", "Settings", "ANNOPath", "one");
  Store.Write("Corvanta", "Other", "ANNOPath", "two");
  Store.Write("Another", "Settings", "ANNOPath", "three");
  Store.Write("Corvanta", "Settings", "GAMESPath", "four");

  EXPECT_EQ(Store.Read("Corvanta", "Settings", "ANNOPath", ""), "one");
  EXPECT_EQ(Store.Read("Corvanta", "Other", "ANNOPath", ""), "two");
  EXPECT_EQ(Store.Read("Another", "Settings", "ANNOPath", ""), "three");
  EXPECT_EQ(Store.Read("Corvanta", "Settings", "GAMESPath", ""), "four");
  EXPECT_TRUE(fs::exists(Dir.Native("config") / "Another" / "Another.ini"));
}

struct PlaceCase {
  const char* Name;
  const char* At;  // below the configuration folder
  Standing What;
  bool FileThere = false;  // a good settings file holds GAMESPath=old beside it
};

// Nothing can be stored in any of these; the player may have put each there on purpose. (No
// link to a device here: a store that wrote through one, run as root, would replace the device.)
// For the settings file itself a pipe stands for whatever the regular-file reader refuses (see
// its table); the size limit is the store's own.
const PlaceCase kPlaceCases[] = {
    {"FileIsAPipe", "Corvanta/Corvanta.ini", Standing::Pipe},
    {"FileIsOversized", "Corvanta/Corvanta.ini", Standing::Oversized},
    {"FolderIsAFile", "Corvanta", Standing::Content},
    // QSettings would wait for these for good before it writes.
    {"LockIsAPipe", "Corvanta/Corvanta.ini.lock", Standing::Pipe, true},
    {"LockIsAFolder", "Corvanta/Corvanta.ini.lock", Standing::Folder, true},
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.Name;
}

class SettingsFilePlace : public QtSettingsStoreTest,
                          public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(SettingsFilePlace, ReadsAsItHoldsAndIsLeftAsItIs) {
  const PlaceCase& c = GetParam();
  const Watchdog watchdog(std::string("the settings store with ") + c.Name,
                          std::chrono::seconds(20));
  const std::string stored = "[Settings]\nGAMESPath=old\n";
  if (c.FileThere)
    MakeStanding(Dir.Native("config/Corvanta/Corvanta.ini"), Standing::Content, stored);
  MakeStanding(Dir.Native("config") / c.At, c.What, stored, platform::qt::kMaxSettingsFileBytes);
  const std::string holds = c.FileThere ? "old" : "fallback";
  EXPECT_EQ(Store.Read("Corvanta", "Settings", "GAMESPath", "fallback"), holds);
  const auto before = Standings(Dir.Native("config"));

  Store.Write("Corvanta", "Settings", "GAMESPath", "new");

  EXPECT_EQ(Standings(Dir.Native("config")), before);
  EXPECT_EQ(Store.Read("Corvanta", "Settings", "GAMESPath", "fallback"), holds);
}

INSTANTIATE_TEST_SUITE_P(QtSettingsStore, SettingsFilePlace, ::testing::ValuesIn(kPlaceCases),
                         RowName());

}  // namespace
}  // namespace corvanta::test::qt
