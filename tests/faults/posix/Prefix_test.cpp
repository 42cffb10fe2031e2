// Start-up over a Wine prefix whose files are damaged — registry files cut off at different
// places or holding junk — or replaced by whatever a prefix or a settings folder can hold: a
// folder, a pipe, a device, a file without end, a key nested 80,000 levels deep. Read the way
// the program reads them, through the registry and the file system it makes for the prefix, and
// the Qt settings store.
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/WineRegistry.h"
#include "platform/qt/QtSettingsStore.h"
#include "support/RowName.h"
#include "support/ScopedEnv.h"
#include "support/SpecialFiles.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"
#include "support/WineRegFile.h"
#include "wineprefix/GameRegistry.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

const std::string kSystemReg = WineRegFile(WineRegFile::Hive::Machine, false)
                                   .Key("Software\\Max-Design\\ANNO1503")
                                   .Text("GAMEPATH", "C:\\Game")
                                   .Text("LANGUAGE", "Deutsch")
                                   .Text("VERSION", "1.0")
                                   .Contents();

const std::string kUserReg = WineRegFile(WineRegFile::Hive::User, false)
                                 .Key("Software\\Max-Design\\ANNO1503")
                                 .Text("AKTPLAYER", "Bert")
                                 .Contents();

// The text up to (not including) the first occurrence of `at`, plus `keep` characters of it.
std::string CutAt(const std::string& text, const std::string& at, std::size_t keep) {
  const std::size_t where = text.find(at);
  return where == std::string::npos ? text : text.substr(0, where + keep);
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  const std::size_t where = text.find(what);
  if (where != std::string::npos) text.replace(where, what.size(), with);
  return text;
}

const std::string kJunk = std::string("\"GA\0\xff[\\\"=\x01hex(1):zz,\n\"=\"\n]]]\0\0\"", 30);

// Fields left out are as the intact files give them.
struct RegistryCase {
  const char* Name;
  std::string SystemReg = kSystemReg;
  std::string UserReg = kUserReg;
  bool PickerAsked = false;   // the installation folder had to be asked for
  const char* Box = nullptr;  // the start of a message shown at start-up, or none
  bool VersionShown = true;   // "1.0/Deutsch" in the version label
  bool CurrentPlayer = true;  // Bert selected as the game's current player
};

const RegistryCase kRegistryCases[] = {
    {.Name = "Intact"},
    {.Name = "CutInGamePath",
     .SystemReg = CutAt(kSystemReg, "\"GAMEPATH\"", 16),
     .PickerAsked = true,
     .VersionShown = false},
    {.Name = "CutInKeyName",
     .SystemReg = CutAt(kSystemReg, "[Software", 14),
     .PickerAsked = true,
     .VersionShown = false},
    {.Name = "CutInHeader", .SystemReg = "WINE REGIS", .PickerAsked = true, .VersionShown = false},
    {.Name = "Empty", .SystemReg = "", .PickerAsked = true, .VersionShown = false},
    {.Name = "JunkForValues",
     .SystemReg = CutAt(kSystemReg, "\"GAMEPATH\"", 0) + kJunk,
     .PickerAsked = true,
     .VersionShown = false},
    {.Name = "GamePathWithoutData",
     .SystemReg = Replace(kSystemReg, "\"C:\\\\Game\"", "hex(1):"),
     .PickerAsked = true,
     .Box = "Fehler bei Eintrag lesen: "},
    {.Name = "CutInVersion",
     .SystemReg = CutAt(kSystemReg, "\"VERSION\"", 14),
     .VersionShown = false},
    {.Name = "UserCutInPlayer",
     .UserReg = CutAt(kUserReg, "\"AKTPLAYER\"", 15),
     .CurrentPlayer = false},
    {.Name = "UserJunk", .UserReg = kJunk, .CurrentPlayer = false},
};

void PrintTo(const RegistryCase& c, std::ostream* os) {
  *os << c.Name;
}

// A prefix with drive C: and the game in C:\Game: profiles Anna and Bert, one savegame each.
class GamePrefix : public WindowTest {
 protected:
  void SetUp() override {
    Dir.MakeFolder("prefix\\drive_c");
    Dir.MakeFolder("prefix\\dosdevices");
    std::error_code ec;
    fs::create_directory_symlink("../drive_c", Dir.Native("prefix\\dosdevices\\c:"), ec);
    ASSERT_FALSE(ec) << ec.message();
    for (const char* profile : {"Anna", "Bert"}) {
      Dir.WriteFile(Game(profile, "user.dat"), "");
    }
    Dir.WriteFile(Game("Anna", "a.sav"), SaveGameBytes("A", 100, 200));
    Dir.WriteFile(Game("Bert", "b.sav"), SaveGameBytes("B", 300, 400));
  }
  static std::string Game(const std::string& profile, const std::string& file) {
    return "prefix\\drive_c\\Game\\SaveGame\\" + profile + "\\" + file;
  }

  // The window shows the game's current player, Bert, or else the first profile, and answers
  // as usual: another profile's savegame shows its limits.
  void ExpectWorkingWindow(bool currentPlayer) {
    ASSERT_EQ(View.ListCount(ControlId::lstProfiles), 2);
    const int selected = View.ListSelected(ControlId::lstProfiles);
    if (currentPlayer) {
      EXPECT_EQ(View.ListItem(ControlId::lstProfiles, selected), "Bert");
    } else {
      EXPECT_EQ(selected, 0);
    }
    Click(ControlId::lstProfiles, IndexOf(ControlId::lstProfiles, "Anna"));
    ExpectShows("A", 100, 200);
  }

  // A window loaded as the program loads it on the prefix: its registry read now, its drive
  // paths mapped through it.
  window::LoadOutcome LoadPrefix(platform::ISettingsStore& settings) {
    Registry_ = wineprefix::ReadGameRegistry(Dir.Native("prefix").string());
    Form = std::make_unique<window::frmCorvanta>(
        View, window::Services{PrefixFiles_, *Registry_, settings, Picker, Shell, UndoJournal,
                               Separator, MakerURL});
    const window::LoadOutcome outcome = Form->Form_Load();
    if (outcome == window::LoadOutcome::Show) Form->Form_Shown();
    return outcome;
  }

 private:
  platform::posix::PosixFileSystem PrefixFiles_{Dir.Native("prefix").string()};
  std::unique_ptr<platform::IRegistry> Registry_;
};

class DamagedRegistry : public GamePrefix, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(DamagedRegistry, StartsWithWhatCanBeReadAndWritesNoRegistryFile) {
  const RegistryCase& c = GetParam();
  Dir.WriteFile("prefix\\system.reg", c.SystemReg);
  Dir.WriteFile("prefix\\user.reg", c.UserReg);
  Picker.Answers = {"C:\\Game"};
  const std::string designVersion = Text(ControlId::lblANNOVers);
  const Snapshot before = TakeSnapshot();

  ASSERT_EQ(LoadPrefix(Settings), window::LoadOutcome::Show);

  EXPECT_EQ(Picker.Requests.size(), c.PickerAsked ? 1u : 0u);
  EXPECT_EQ(Text(ControlId::lblANNOPath), "C:\\Game\\");
  if (c.Box != nullptr) {
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_EQ(View.Boxes[0].Text.rfind(c.Box, 0), 0u) << View.Boxes[0].Text;
    EXPECT_EQ(View.Boxes[0].Icon, window::MessageIcon::Exclamation);
  } else {
    EXPECT_TRUE(View.Boxes.empty()) << View.Boxes[0].Text;
  }
  EXPECT_EQ(Text(ControlId::lblANNOVers), c.VersionShown ? "1.0/Deutsch" : designVersion);
  ExpectWorkingWindow(c.CurrentPlayer);
  // The registry files are as they were.
  ExpectFiles(before);
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedRegistry, ::testing::ValuesIn(kRegistryCases),
                         corvanta::test::RowName());

enum class Where { SystemReg, UserReg, SettingsFile };

// Fields left out: the intact registry and no settings stored before.
struct SpecialCase {
  const char* Name;
  Where Place;
  Standing What;              // Content: the intact file with a key nested 80,000 levels deep
  bool FolderStored = false;  // the settings file already holds the installation folder
  // What start-up does:
  bool PickerAsked = false;   // the installation folder had to be asked for
  bool VersionShown = true;   // "1.0/Deutsch" in the version label
  bool CurrentPlayer = true;  // Bert selected as the game's current player
  bool RootStored = true;     // the savegame root is in the settings file afterwards
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
  *os << c.Name;
}

constexpr std::size_t kDeepLevels = 80000;

std::string WithDeepKey(const std::string& file) {
  std::string key = "[a";
  key.reserve(3 * kDeepLevels + 2);
  for (std::size_t level = 1; level < kDeepLevels; ++level) key += "\\\\a";
  return file + "\n" + key + "] 1700000000\n\"v\"=\"deep\"\n";
}

// A broken system.reg is a registry without the game's key: the stored folder, else the picker.
// A broken user.reg has no current player. A settings file that is none reads as empty and is
// left as it is: the savegame root is derived and used, and not stored. What else may stand in
// a file's place, and how the reader takes it, is in the table of the regular-file reader; a
// pipe stands for all of it here, and the registry's size limit has a case of its own.
const SpecialCase kSpecialCases[] = {
    {.Name = "SystemRegPipe",
     .Place = Where::SystemReg,
     .What = Standing::Pipe,
     .PickerAsked = true,
     .VersionShown = false},
    {.Name = "SystemRegOversized",
     .Place = Where::SystemReg,
     .What = Standing::Oversized,
     .PickerAsked = true,
     .VersionShown = false},
    {.Name = "SystemRegPipeWithTheFolderStored",
     .Place = Where::SystemReg,
     .What = Standing::Pipe,
     .FolderStored = true,
     .VersionShown = false},
    {.Name = "SystemRegDeepKey", .Place = Where::SystemReg, .What = Standing::Content},
    {.Name = "UserRegPipe",
     .Place = Where::UserReg,
     .What = Standing::Pipe,
     .CurrentPlayer = false},
    {.Name = "UserRegDeepKey", .Place = Where::UserReg, .What = Standing::Content},
    {.Name = "SettingsFilePipe",
     .Place = Where::SettingsFile,
     .What = Standing::Pipe,
     .RootStored = false},
};

namespace fs = std::filesystem;

class SpecialFiles : public GamePrefix, public ::testing::WithParamInterface<SpecialCase> {
 protected:
  // Puts `what` where `file` belongs; `intact` is what the file holds otherwise.
  static void Place(const fs::path& file, Standing what, const std::string& intact) {
    MakeStanding(file, what, what == Standing::Content ? WithDeepKey(intact) : intact,
                 platform::posix::kMaxRegistryFileBytes);
  }

  fs::path SettingsFile() const { return Dir.Native("config/Corvanta/Corvanta.ini"); }

 private:
  ScopedEnv Config_{"XDG_CONFIG_HOME", Dir.Native("config").string()};
};

TEST_P(SpecialFiles, StartUpGoesOnAsWithoutThemAndLeavesThemAsTheyAre) {
  const SpecialCase& c = GetParam();
  const Watchdog watchdog(std::string("start-up with ") + c.Name, std::chrono::seconds(20));
  const fs::path system = Dir.Native("prefix/system.reg");
  const fs::path user = Dir.Native("prefix/user.reg");
  if (c.Place == Where::SystemReg) {
    Place(system, c.What, kSystemReg);
  } else {
    Dir.WriteFile("prefix\\system.reg", kSystemReg);
  }
  if (c.Place == Where::UserReg) {
    Place(user, c.What, kUserReg);
  } else {
    Dir.WriteFile("prefix\\user.reg", kUserReg);
  }
  if (c.Place == Where::SettingsFile) {
    Place(SettingsFile(), c.What, "");
  } else if (c.FolderStored) {
    Dir.WriteFile("config\\Corvanta\\Corvanta.ini", "[Settings]\nANNOPath=C:\\\\Game\\\\\n");
  }
  Picker.Answers = {"C:\\Game"};
  const std::string designVersion = Text(ControlId::lblANNOVers);
  const auto prefixBefore = Standings(Dir.Native("prefix"));
  auto configBefore = Standings(Dir.Native("config"));

  platform::qt::QtSettingsStore settings;
  ASSERT_EQ(LoadPrefix(settings), window::LoadOutcome::Show);

  EXPECT_EQ(Picker.Requests.size(), c.PickerAsked ? 1u : 0u);
  EXPECT_EQ(Text(ControlId::lblANNOPath), "C:\\Game\\");
  EXPECT_EQ(Text(ControlId::lblGAMESPath), "C:\\Game\\SaveGame\\");
  EXPECT_TRUE(View.Boxes.empty()) << View.Boxes[0].Text;
  EXPECT_EQ(Text(ControlId::lblANNOVers), c.VersionShown ? "1.0/Deutsch" : designVersion);
  ExpectWorkingWindow(c.CurrentPlayer);

  // Nothing in the prefix changed; in the settings folder only the settings file may have, and
  // only when it is one.
  EXPECT_EQ(Standings(Dir.Native("prefix")), prefixBefore);
  auto configAfter = Standings(Dir.Native("config"));
  if (c.RootStored) {
    EXPECT_EQ(platform::qt::QtSettingsStore().Read("Corvanta", "Settings", "GAMESPath", ""),
              "C:\\Game\\SaveGame\\");
    for (const char* written : {"Corvanta", "Corvanta/Corvanta.ini"}) {
      configBefore.erase(written);
      configAfter.erase(written);
    }
  }
  EXPECT_EQ(configAfter, configBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, SpecialFiles, ::testing::ValuesIn(kSpecialCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::test
