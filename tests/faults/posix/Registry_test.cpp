// The game's registry files in a Wine prefix, damaged: cut off at different places, or holding
// junk. Read the way the program reads them, through the native registry of $WINEPREFIX.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Backends.h"
#include "support/RowName.h"
#include "support/ScopedEnv.h"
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

class DamagedRegistry : public WindowTest, public ::testing::WithParamInterface<RegistryCase> {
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

 private:
  ScopedEnv Prefix_{"WINEPREFIX", Dir.Native("prefix").string()};
};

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
  ASSERT_EQ(View.ListCount(ControlId::lstProfiles), 2);
  const int selected = View.ListSelected(ControlId::lstProfiles);
  if (c.CurrentPlayer) {
    EXPECT_EQ(View.ListItem(ControlId::lstProfiles, selected), "Bert");
  } else {
    EXPECT_EQ(selected, 0);
  }

  // The program answers as usual, and the registry files are as they were.
  Click(ControlId::lstProfiles, IndexOf(ControlId::lstProfiles, "Anna"));
  ExpectShows("A", 100, 200);
  ExpectFiles(before);
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedRegistry, ::testing::ValuesIn(kRegistryCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::test
