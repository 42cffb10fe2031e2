// Start-up over a Wine prefix whose files are damaged — registry files cut off at different
// places or holding junk — or replaced by whatever a prefix or a settings folder can hold: a
// folder, a pipe, a device, a file without end, a key nested 80,000 levels deep. Read the way
// the program reads them, through the native registry of $WINEPREFIX and the Qt settings store.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Backends.h"
#include "platform/posix/WineRegistry.h"
#include "platform/qt/QtSettingsStore.h"
#include "support/RowName.h"
#include "support/ScopedEnv.h"
#include "support/Watchdog.h"
#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

const std::string kSystemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Software\\\\Max-Design\\\\ANNO1503] 1700000000\n"
    "#time=1da0b0c0d0e0f00\n"
    "\"GAMEPATH\"=\"C:\\\\Game\"\n"
    "\"LANGUAGE\"=\"Deutsch\"\n"
    "\"VERSION\"=\"1.0\"\n";

const std::string kUserReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Software\\\\Max-Design\\\\ANNO1503] 1700000000\n"
    "#time=1da0b0c0d0e0f00\n"
    "\"AKTPLAYER\"=\"Bert\"\n";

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

 private:
  ScopedEnv Prefix_{"WINEPREFIX", Dir.Native("prefix").string()};
};

class DamagedRegistry : public GamePrefix, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(DamagedRegistry, StartsWithWhatCanBeReadAndWritesNoRegistryFile) {
  const RegistryCase& c = GetParam();
  Dir.WriteFile("prefix\\system.reg", c.SystemReg);
  Dir.WriteFile("prefix\\user.reg", c.UserReg);
  Picker.Answers = {"C:\\Game"};
  const std::string designVersion = Text(ControlId::lblANNOVers);
  const Snapshot before = TakeSnapshot();

  const auto registry = platform::NativeRegistry();
  ASSERT_EQ(Load(*registry), window::LoadOutcome::Show);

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

// What stands where a registry file or the settings file belongs.
enum class Standing {
  Folder,
  Pipe,        // a FIFO that nothing ever writes
  Unreadable,  // every read fails (EIO): a link to /proc/self/mem
  Endless,     // a link to /dev/zero
  Oversized,   // the intact file, then zeros up to one byte past the registry files' limit
  DeepKey,     // the intact file and a key nested 80,000 levels deep
};

enum class Where { SystemReg, UserReg, SettingsFile };

// Fields left out: the intact registry and no settings stored before.
struct SpecialCase {
  const char* Name;
  Where Place;
  Standing What;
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
// left as it is: the savegame root is derived and used, and not stored.
const SpecialCase kSpecialCases[] = {
    {.Name = "SystemRegFolder",
     .Place = Where::SystemReg,
     .What = Standing::Folder,
     .PickerAsked = true,
     .VersionShown = false},
    {.Name = "SystemRegPipe",
     .Place = Where::SystemReg,
     .What = Standing::Pipe,
     .PickerAsked = true,
     .VersionShown = false},
    {.Name = "SystemRegUnreadable",
     .Place = Where::SystemReg,
     .What = Standing::Unreadable,
     .PickerAsked = true,
     .VersionShown = false},
    {.Name = "SystemRegEndless",
     .Place = Where::SystemReg,
     .What = Standing::Endless,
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
    {.Name = "SystemRegDeepKey", .Place = Where::SystemReg, .What = Standing::DeepKey},
    {.Name = "UserRegFolder",
     .Place = Where::UserReg,
     .What = Standing::Folder,
     .CurrentPlayer = false},
    {.Name = "UserRegPipe",
     .Place = Where::UserReg,
     .What = Standing::Pipe,
     .CurrentPlayer = false},
    {.Name = "UserRegUnreadable",
     .Place = Where::UserReg,
     .What = Standing::Unreadable,
     .CurrentPlayer = false},
    {.Name = "UserRegEndless",
     .Place = Where::UserReg,
     .What = Standing::Endless,
     .CurrentPlayer = false},
    {.Name = "UserRegDeepKey", .Place = Where::UserReg, .What = Standing::DeepKey},
    {.Name = "SettingsFilePipe",
     .Place = Where::SettingsFile,
     .What = Standing::Pipe,
     .RootStored = false},
    {.Name = "SettingsFileFolder",
     .Place = Where::SettingsFile,
     .What = Standing::Folder,
     .RootStored = false},
};

namespace fs = std::filesystem;

// What stands at each place below a folder, links not followed: a regular file by its size and
// modification time, so that any write shows, without reading what may not be read.
std::map<std::string, std::string> Standings(const fs::path& root) {
  std::map<std::string, std::string> found;
  std::error_code ec;
  if (!fs::exists(root, ec)) return found;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::file_status status = it->symlink_status();
    std::string what;
    switch (status.type()) {
      case fs::file_type::regular:
        what = "file " + std::to_string(it->file_size()) + " " +
               std::to_string(it->last_write_time().time_since_epoch().count());
        break;
      case fs::file_type::symlink:
        what = "link to " + fs::read_symlink(it->path()).string();
        break;
      case fs::file_type::directory:
        what = "folder";
        break;
      case fs::file_type::fifo:
        what = "pipe";
        break;
      default:
        what = "other";
    }
    found[fs::relative(it->path(), root).string()] = what;
  }
  EXPECT_FALSE(ec) << ec.message();
  return found;
}

class SpecialFiles : public GamePrefix, public ::testing::WithParamInterface<SpecialCase> {
 protected:
  // Puts `what` where `file` belongs; `intact` is what the file holds otherwise.
  void Place(const fs::path& file, Standing what, const std::string& intact) {
    fs::create_directories(file.parent_path());
    switch (what) {
      case Standing::Folder:
        fs::create_directory(file);
        break;
      case Standing::Pipe:
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        break;
      case Standing::Unreadable:
        fs::create_symlink("/proc/self/mem", file);
        break;
      case Standing::Endless:
        fs::create_symlink("/dev/zero", file);
        break;
      case Standing::Oversized:
        std::ofstream(file, std::ios::binary) << intact;
        // Sparse: the zeros take no room on the disk.
        fs::resize_file(file, platform::posix::kMaxRegistryFileBytes + 1);
        break;
      case Standing::DeepKey:
        std::ofstream(file, std::ios::binary) << WithDeepKey(intact);
        break;
    }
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

  const auto registry = platform::posix::WineRegistry::FromPrefix(Dir.Native("prefix").string());
  platform::qt::QtSettingsStore settings;
  Form = std::make_unique<window::frmCorvanta>(
      View, window::Services{Files, *registry, settings, Picker, Shell, Separator, MakerURL});
  ASSERT_EQ(Form->Form_Load(), window::LoadOutcome::Show);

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
