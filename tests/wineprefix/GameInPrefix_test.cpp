// Whether a prefix holds the game, by what its registry holds as the game's folder: each kind of
// GAMEPATH, each view and each environment it is expanded with. The window, started on the same
// prefix as the program starts it, must take the folder the search offers, or none where the
// search offers none.
#include "wineprefix/GameInPrefix.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/WineEnvironment.h"
#include "platform/posix/WineRegistry.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/WindowFixture.h"
#include "support/WinePrefix.h"
#include "support/WineRegFile.h"
#include "wineprefix/GameRegistry.h"
#include "wineprefix/SyntheticHome.h"

namespace corvanta::wineprefix {
namespace {

namespace fs = std::filesystem;
using test::WineRegFile;
const GameKey& kGame = test::kGameKey;

constexpr const char* kKey = "Software\\Max-Design\\ANNO1503";
constexpr const char* kWowKey = "Software\\Wow6432Node\\Max-Design\\ANNO1503";
constexpr const char* kSystemVariables =
    "System\\CurrentControlSet\\Control\\Session Manager\\Environment";

WineRegFile Machine(bool win64 = true) {
  return WineRegFile(WineRegFile::Hive::Machine, win64);
}
WineRegFile User() {
  return WineRegFile(WineRegFile::Hive::User);
}

// A text as Windows keeps it: UTF-16LE, NUL included.
std::vector<std::uint8_t> Utf16(const std::string& ascii) {
  std::vector<std::uint8_t> bytes;
  for (const char c : ascii) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

struct FolderRow {
  const char* Name;
  WineRegFile System;
  WineRegFile User;
  const char* Want;  // the game's folder as the search offers it; "" when it offers none
  // Where the window's start differs: the folder it shows though the search offers none.
  const char* WindowShows = nullptr;
  friend void PrintTo(const FolderRow& row, std::ostream* os) { *os << row.Name; }
};

class GameFolders : public test::WindowTest, public ::testing::WithParamInterface<FolderRow> {};

TEST_P(GameFolders, AreOfferedAsTheWindowTakesThem) {
  const FolderRow& row = GetParam();
  const test::WinePrefix prefix(Dir);
  prefix.WriteRegistry(row.System, row.User);
  const std::string root = prefix.Root().string();

  const auto game = GameInPrefix({root, Launcher::Bottles}, kGame);
  EXPECT_EQ(game ? game->GameFolder : "", row.Want);

  // The window as the program makes it for this prefix.
  const auto registry = wineprefix::ReadGameRegistry(root);
  platform::posix::WineEnvironment environment(*registry);
  platform::posix::PosixFileSystem files(root);
  Picker.Answers = {"C:\\Picked"};
  Form = std::make_unique<window::frmCorvanta>(
      View, window::Services{files, *registry, Settings, Picker, Shell, UndoJournal, Separator,
                             MakerURL, Clock, environment});
  Form->Form_Load();
  if (row.WindowShows != nullptr) {
    EXPECT_TRUE(Picker.Requests.empty());
    EXPECT_EQ(Text(ControlId::lblANNOPath), row.WindowShows);
  } else if (*row.Want) {
    EXPECT_TRUE(Picker.Requests.empty());
    EXPECT_EQ(Text(ControlId::lblANNOPath), std::string(row.Want) + "\\");
  } else {
    EXPECT_EQ(Picker.Requests.size(), 1u) << "the window found a folder the search did not offer";
  }
}

INSTANTIATE_TEST_SUITE_P(
    GameInPrefix, GameFolders,
    ::testing::Values(
        FolderRow{"Text", Machine().Key(kWowKey).Text("GAMEPATH", "C:\\Games\\ANNO 1503"), User(),
                  "C:\\Games\\ANNO 1503"},
        FolderRow{"TextIn32BitPrefix",
                  Machine(false).Key(kKey).Text("GAMEPATH", "C:\\Games\\ANNO 1503"), User(),
                  "C:\\Games\\ANNO 1503"},
        FolderRow{"The64BitViewWhereThe32BitHasNoKey",
                  Machine().Key(kKey).Text("GAMEPATH", "C:\\Games\\ANNO 1503"), User(),
                  "C:\\Games\\ANNO 1503"},
        FolderRow{"The32BitKeyHidesThe64BitOne",
                  Machine().Key(kKey).Text("GAMEPATH", "C:\\64").Key(kWowKey).Text("VERSION", "1"),
                  User(), ""},
        FolderRow{"NamesInAnotherCase",
                  Machine()
                      .Key("software\\WOW6432NODE\\max-design\\anno1503")
                      .Text("gamepath", "C:\\Games\\ANNO 1503"),
                  User(), "C:\\Games\\ANNO 1503"},
        FolderRow{"TextUpToItsFirstNul",
                  Machine().Key(kWowKey).Text("GAMEPATH", std::string("C:\\Games\0junk", 13)),
                  User(), "C:\\Games"},
        FolderRow{"ExpandedWithTheUsersVariables",
                  Machine().Key(kWowKey).ExpandableText("GAMEPATH", "%GAMES%\\ANNO 1503"),
                  User().Key("Environment").Text("GAMES", "D:\\Spiele"), "D:\\Spiele\\ANNO 1503"},
        FolderRow{"ExpandedWithTheSystemsVariables",
                  Machine()
                      .Key(kSystemVariables)
                      .Text("GAMES", "E:\\Games")
                      .Key(kWowKey)
                      .ExpandableText("GAMEPATH", "%GAMES%\\ANNO 1503"),
                  User(), "E:\\Games\\ANNO 1503"},
        FolderRow{"TheUsersVariableBeforeTheSystems",
                  Machine()
                      .Key(kSystemVariables)
                      .Text("GAMES", "E:\\Games")
                      .Key(kWowKey)
                      .ExpandableText("GAMEPATH", "%GAMES%\\ANNO 1503"),
                  User().Key("Environment").Text("GAMES", "D:\\Spiele"), "D:\\Spiele\\ANNO 1503"},
        FolderRow{"ExpandedWithWhatWindowsGivesA32BitProgram",
                  Machine().Key(kWowKey).ExpandableText("GAMEPATH", "%ProgramFiles%\\ANNO 1503"),
                  User(), "C:\\Program Files (x86)\\ANNO 1503"},
        // Only the game's key is read of system.reg, but what decides the environment too.
        FolderRow{"ExpandedWhereTheGameIsIn64BitViewOfA64BitPrefix",
                  Machine()
                      .Key("Software\\Wow6432Node\\Classes")
                      .Text("", "x")
                      .Key(kKey)
                      .ExpandableText("GAMEPATH", "%ProgramFiles%\\ANNO 1503"),
                  User(), "C:\\Program Files (x86)\\ANNO 1503"},
        FolderRow{"ExpandedInA32BitPrefix",
                  Machine(false).Key(kKey).ExpandableText("GAMEPATH", "%ProgramFiles%\\ANNO 1503"),
                  User(), "C:\\Program Files\\ANNO 1503"},
        FolderRow{"AnUnknownVariableStays",
                  Machine().Key(kWowKey).ExpandableText("GAMEPATH", "%NoSuchName%\\ANNO 1503"),
                  User(), "%NoSuchName%\\ANNO 1503"},
        FolderRow{"ExpandableTextWrittenAsBytes",
                  Machine().Key(kWowKey).Bytes("GAMEPATH", Utf16("%SystemDrive%\\G"), 2), User(),
                  "C:\\G"},
        FolderRow{"NumberIsNoFolder", Machine().Key(kWowKey).Dword("GAMEPATH", 1503), User(), ""},
        FolderRow{"BytesAreNoFolder", Machine().Key(kWowKey).Bytes("GAMEPATH", Utf16("C:\\Games")),
                  User(), ""},
        FolderRow{"AListOfTextsIsNoFolder",
                  Machine().Key(kWowKey).TextList("GAMEPATH", {"C:\\Games\\ANNO 1503"}), User(),
                  ""},
        // The window takes an empty text for an empty installation folder; the search offers
        // no prefix that names no folder.
        FolderRow{"EmptyText", Machine().Key(kWowKey).Text("GAMEPATH", ""), User(), "", ""},
        FolderRow{"NoValue", Machine().Key(kWowKey).Text("VERSION", "1.04"), User(), ""},
        FolderRow{"TheValueInAnotherKey",
                  Machine().Key("Software\\Classes\\Anno").Text("GAMEPATH", "C:\\Games"), User(),
                  ""},
        FolderRow{"ASiblingKey",
                  Machine()
                      .Key("Software\\Wow6432Node\\Max-Design\\ANNO1503 Demo")
                      .Text("GAMEPATH", "C:\\Games"),
                  User(), ""}),
    test::RowName());

// The registry files of a real prefix, after `wine reg add` of the game's values in the
// 32-bit view and another value in the 64-bit one: the 32-bit view is what counts.
TEST(GameInPrefix, ReadsTheGameFromARealRegistry) {
  test::TempDir dir;
  const fs::path fixture = fs::path(CORVANTA_POSIX_FIXTURES) / "wine-reg-add";
  dir.MakeFolder("prefix\\dosdevices");
  fs::copy_file(fixture / "system.reg", dir.Native("prefix\\system.reg"));
  fs::copy_file(fixture / "user.reg", dir.Native("prefix\\user.reg"));
  const std::string prefix = dir.Native("prefix").string();

  const auto game = GameInPrefix({prefix, Launcher::Bottles}, kGame);
  ASSERT_TRUE(game.has_value());
  EXPECT_EQ(game->Folder, prefix);
  EXPECT_EQ(game->From, Launcher::Bottles);
  EXPECT_EQ(game->GameFolder, "C:\\Games\\ANNO1503");
  EXPECT_FALSE(GameInPrefix({prefix, Launcher::Wine}, {kGame.Key, "NATIVE64"}).has_value());
  EXPECT_TRUE(GameInPrefix({prefix, Launcher::Wine}, {"Software\\OnlyNative64", "V"}).has_value());
}

// The last change is the newer of the two registry files, which Wine rewrites after a run.
TEST(GameInPrefix, LastChangeIsTheNewerRegistryFile) {
  test::TempDir dir;
  test::WinePrefix prefix(dir);
  prefix.WriteRegistry({{"GAMEPATH", test::kGameFolder}}, {{"AKTPLAYER", "Marta"}});
  const auto setModified = [&](const char* file, std::int64_t seconds) {
    const timespec times[2] = {{static_cast<time_t>(seconds), 0},
                               {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (prefix.Root() / file).c_str(), times, 0), 0) << file;
  };
  constexpr std::int64_t kOlder = 1700000000;
  constexpr std::int64_t kNewer = 1710000000;
  for (const auto& [system, user] : {std::pair{kOlder, kNewer}, std::pair{kNewer, kOlder}}) {
    setModified("system.reg", system);
    setModified("user.reg", user);
    const auto game = GameInPrefix({prefix.Root().string(), Launcher::Wine}, kGame);
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->LastChange, kNewer);
  }
}

}  // namespace
}  // namespace corvanta::wineprefix
