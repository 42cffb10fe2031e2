// The prefix's registry as the program reads it: every read a start or a command makes answers
// as from the whole registry, and nothing else is kept.
#include "wineprefix/GameRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/posix/WineEnvironment.h"
#include "setup/GameFolders.h"
#include "support/MemoryServices.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/WinePrefix.h"
#include "support/WineRegFile.h"

namespace corvanta::wineprefix {
namespace {

using platform::RegRoot;
using platform::posix::ReadWineHive;
using platform::posix::WineEnvironment;
using platform::posix::WineRegistry;
using test::WineRegFile;

// Registry paths spelled with their full location, since the test opens them directly in both
// registries. Wow6432Node is where 64-bit Windows keeps the machine-wide software keys of 32-bit
// programs.
constexpr const char* kWowGameKey = "Software\\Wow6432Node\\Max-Design\\ANNO1503";
constexpr const char* kUserGameKey = "Software\\Max-Design\\ANNO1503";
constexpr const char* kWowGogKey = "Software\\Wow6432Node\\GOG.com\\Games\\1438074791";
// Windows keeps the machine-wide environment variables under this key. A row that uses %NAME% in a
// folder has to define NAME here.
constexpr const char* kSystemVariables =
    "System\\CurrentControlSet\\Control\\Session Manager\\Environment";

// What a start and the commands read of a registry, as they read it.
struct Readings {
  setup::GameFolders Folders;
  // Kept as optionals so that a comparison tells a value that is absent from one that is present
  // but empty.
  std::optional<std::string> Version, Language, Player;
};

// Runs the same reads on whichever registry it is given. Settings are fresh for each call and the
// environment is built on that same registry, so a difference between two results can come only
// from the registries.
Readings Read(WineRegistry& registry) {
  test::MemorySettings settings;
  WineEnvironment environment(registry);
  // Problems met on the way are dropped. Rows leave out values such as VERSION on purpose, and the
  // test judges the readings, not the messages.
  const setup::ReportError quiet = [](const std::string&) {};
  Readings out;
  out.Folders = setup::FindGameFolders(registry, settings, environment, quiet);
  out.Version = setup::ReadGameText(registry, RegRoot::LocalMachine, setup::kVersionValue, quiet);
  out.Language = setup::ReadGameText(registry, RegRoot::LocalMachine, setup::kLanguageValue, quiet);
  out.Player = setup::ReadGameText(registry, RegRoot::CurrentUser, setup::kPlayerValue, quiet);
  return out;
}

// Builds the registry to compare against, straight from the prefix's two hive files.
std::unique_ptr<WineRegistry> Whole(const std::string& prefix) {
  std::string buffer;
  // The machine hive is read in a statement of its own, before the buffer is used again for the
  // user hive. The buffer ends with this function, so the registry returned must not depend on it.
  auto machine = ReadWineHive(prefix + "/system.reg", nullptr, buffer);
  return std::make_unique<WineRegistry>(std::move(machine),
                                        ReadWineHive(prefix + "/user.reg", nullptr, buffer));
}

// True only when the key opens and the value can be read. A missing key and a missing value both
// give false.
bool Holds(WineRegistry& registry, RegRoot root, const char* key, const char* value) {
  const auto opened = registry.Open(root, key);
  platform::RegData data;
  return opened && opened->Query(value, 1024, data) == platform::QueryStatus::Ok;
}

struct GameRegistryRow {
  const char* Name;
  WineRegFile System;
  WineRegFile User;
  // The expected folder ends in a backslash even where the registry has none: "C:\Last" is
  // expected as "C:\Last\".
  const char* ANNOPath;  // as a start finds it
  setup::FolderSource From;
  const char* Player;
  friend void PrintTo(const GameRegistryRow& row, std::ostream* os) { *os << row.Name; }
};

class ProgramRegistry : public ::testing::TestWithParam<GameRegistryRow> {};

// Writes one prefix, reads it once through ReadGameRegistry and once whole, and compares the two
// sets of readings before checking what was left out.
TEST_P(ProgramRegistry, AnswersAsTheWholeRegistryAndKeepsNothingElse) {
  const GameRegistryRow& row = GetParam();
  test::TempDir dir;
  test::WinePrefix prefix(dir);
  prefix.WriteRegistry(row.System, row.User);

  const auto kept = ReadGameRegistry(prefix.Root().string());
  const auto whole = Whole(prefix.Root().string());
  const Readings got = Read(*kept);
  const Readings want = Read(*whole);
  // The row's own values are checked as well as the two registries against each other, because a
  // mistake common to both would pass the comparison alone.
  EXPECT_EQ(got.Folders.ANNOPath, row.ANNOPath);
  EXPECT_EQ(got.Folders.From, row.From);
  EXPECT_EQ(got.Folders.ANNOPath, want.Folders.ANNOPath);
  EXPECT_EQ(got.Folders.GAMESPath, want.Folders.GAMESPath);
  EXPECT_EQ(got.Version, want.Version);
  EXPECT_EQ(got.Language, want.Language);
  EXPECT_EQ(got.Player, want.Player);
  EXPECT_EQ(got.Player.value_or(""), row.Player);

  // Every row also writes values and keys the program never reads.
  ASSERT_TRUE(Holds(*whole, RegRoot::LocalMachine, kWowGameKey, "Unread"));
  // The assertion above proves that the value is in the file, so its absence here means it was
  // left out. The key itself is needed in the rows that take GAMEPATH from it, so the choice is
  // made by value and not only by key.
  EXPECT_FALSE(Holds(*kept, RegRoot::LocalMachine, kWowGameKey, "Unread"));
  EXPECT_FALSE(Holds(*kept, RegRoot::CurrentUser, kUserGameKey, "Unread"));
  // The first row writes this key to the machine hive. Nothing in it is read, so even opening it
  // must give null.
  EXPECT_EQ(kept->Open(RegRoot::LocalMachine, "Software\\Wine"), nullptr);
}

WineRegFile Machine() {
  return WineRegFile(WineRegFile::Hive::Machine);
}

// Every row needs "Unread" beside AKTPLAYER for the check on the user hive. One row passes another
// player, which shows that the name comes from the file.
WineRegFile User(const char* player = "Marta") {
  WineRegFile file(WineRegFile::Hive::User);
  file.Key("Software\\Wine").Text("Version", "win10");
  file.Key(kUserGameKey).Text("Unread", "u").Text("AKTPLAYER", player);
  return file;
}

// The game's key written many times over, a new value each time, as a crafted file may.
WineRegFile Repeated() {
  // Writes 2000 sections of one key, holding v0 to v1999, and then a last one with GAMEPATH. A
  // reader that kept only the first section would miss the folder, so the row expects "C:\Last\".
  // "Unread" is in the last section because the test asserts that the whole registry has it.
  WineRegFile file = Machine();
  for (int i = 0; i < 2000; ++i) file.Key(kWowGameKey).Text("v" + std::to_string(i), "x");
  file.Key(kWowGameKey).Text("GAMEPATH", "C:\\Last").Text("Unread", "u");
  return file;
}

// The rows differ in where the folder comes from. In the second, %GAMES% becomes "D:\Spiele",
// giving "D:\Spiele\ANNO 1503\". In the third the game's key exists without GAMEPATH, so the GOG
// key's path is used.
INSTANTIATE_TEST_SUITE_P(
    GameRegistry, ProgramRegistry,
    ::testing::Values(GameRegistryRow{"AsTheGameInstalledIt",
                                      Machine()
                                          .Key("Software\\Wine")
                                          .Text("Version", "win10")
                                          .Key(kWowGameKey)
                                          .Text("GAMEPATH", "C:\\Games\\ANNO 1503")
                                          .Text("Unread", "u")
                                          .Text("VERSION", "1.04")
                                          .Text("LANGUAGE", "Deutsch"),
                                      User(), "C:\\Games\\ANNO 1503\\",
                                      setup::FolderSource::GameKey, "Marta"},
                      GameRegistryRow{"AnExpandableFolder",
                                      Machine()
                                          .Key(kSystemVariables)
                                          .Text("GAMES", "D:\\Spiele")
                                          .Key(kWowGameKey)
                                          .ExpandableText("GAMEPATH", "%GAMES%\\ANNO 1503")
                                          .Text("Unread", "u"),
                                      User(), "D:\\Spiele\\ANNO 1503\\",
                                      setup::FolderSource::GameKey, "Marta"},
                      GameRegistryRow{"TheGogKeyAlone",
                                      Machine()
                                          .Key(kWowGameKey)
                                          .Text("Unread", "u")
                                          .Key(kWowGogKey)
                                          .Text("path", "C:\\GOG Games\\ANNO 1503")
                                          .Text("exe", "C:\\GOG Games\\ANNO 1503\\1503.exe"),
                                      User("Bert"), "C:\\GOG Games\\ANNO 1503\\",
                                      setup::FolderSource::GogKey, "Bert"},
                      GameRegistryRow{"TheGameKeyWrittenOverAndOver", Repeated(), User(),
                                      "C:\\Last\\", setup::FolderSource::GameKey, "Marta"}),
    test::RowName());

}  // namespace
}  // namespace corvanta::wineprefix
