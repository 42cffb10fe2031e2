// The installation and savegame folders belong to the prefix they were found in: a window
// started on one prefix never shows another prefix's savegames, and folders stored by earlier
// versions stay with the prefix they came from.
#include "wineprefix/PrefixSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/WineRegistry.h"
#include "support/MemoryJournal.h"
#include "support/MemoryServices.h"
#include "support/MemoryWindow.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/WinePrefix.h"
#include "window/frmCorvanta.h"
#include "wineprefix/GameRegistry.h"
#include "wineprefix/SyntheticHome.h"

namespace corvanta::wineprefix {
namespace {

using window::ControlId;
constexpr const char* kApp = "Corvanta";
constexpr const char* kSection = "Settings";

// A window over `settings` on the prefix in `folder`, made as the program makes it.
struct WindowOnPrefix {
  WindowOnPrefix(const std::string& folder, platform::ISettingsStore& settings)
      : Registry(wineprefix::ReadGameRegistry(folder)),
        Files(folder),
        Undo(JournalFile, folder),
        Form(View, window::Services{.Files = Files,
                                    .Registry = *Registry,
                                    .Settings = settings,
                                    .Picker = Picker,
                                    .Shell = Shell,
                                    .Journal = Undo,
                                    .MakerURL = {}}) {}

  std::unique_ptr<platform::posix::WineRegistry> Registry;
  platform::posix::PosixFileSystem Files;
  test::MemoryWindow View;
  test::ScriptedPicker Picker;  // answers "cancel": a start that must ask shows nothing
  test::RecordingShell Shell;
  test::MemoryJournal JournalFile;
  journal::Journal Undo;
  window::frmCorvanta Form;
};

// Two prefixes of one home, the game installed at a different C: path in each, with a profile
// of its own.
class TwoPrefixes : public ::testing::Test {
 protected:
  TwoPrefixes() {
    Install("home\\a", "C:\\Games\\ANNO 1503", "Games\\ANNO 1503", "Anna");
    Install("home\\b", "C:\\Spiele\\Anno", "Spiele\\Anno", "Bert");
  }
  void Install(const std::string& prefix, const std::string& gamePath, const std::string& belowC,
               const std::string& profile) {
    test::WinePrefix(Dir, prefix).WriteRegistry({{"GAMEPATH", gamePath}}, {});
    Dir.WriteFile(prefix + "\\drive_c\\" + belowC + "\\SaveGame\\" + profile + "\\user.dat", "");
  }
  std::string Folder(const char* name) const { return Dir.Native(std::string("home\\") + name); }

  // The profiles a window started on `use` lists, as the program starts it.
  std::vector<std::string> ProfilesShown(const PrefixToUse& use,
                                         const std::string& remembered = {}) {
    PrefixSettings settings(Settings, kApp, kSection, use);
    settings.AdoptEarlierFolders(remembered);
    WindowOnPrefix window(use.Folder, settings);
    if (window.Form.Form_Load() != window::LoadOutcome::Show) return {};
    return window.View.Lists[ControlId::lstProfiles];
  }

  test::TempDir Dir;
  test::MemorySettings Settings;
};

TEST_F(TwoPrefixes, EachChoiceShowsItsOwnProfiles) {
  const PrefixToUse a{Folder("a"), PrefixSource::Chosen, Launcher::Lutris};
  const PrefixToUse b{Folder("b"), PrefixSource::CommandLine, std::nullopt};
  EXPECT_EQ(ProfilesShown(a), std::vector<std::string>{"Anna"});
  EXPECT_EQ(ProfilesShown(b), std::vector<std::string>{"Bert"});
  EXPECT_EQ(ProfilesShown(a), std::vector<std::string>{"Anna"});
  // Each prefix's savegame folder is stored, in its own section.
  EXPECT_EQ(Settings.Read(kApp, PrefixSection(Folder("a")), "GAMESPath", ""),
            "C:\\Games\\ANNO 1503\\SaveGame\\");
  EXPECT_EQ(Settings.Read(kApp, PrefixSection(Folder("b")), "GAMESPath", ""),
            "C:\\Spiele\\Anno\\SaveGame\\");
  EXPECT_EQ(Settings.Read(kApp, kSection, "GAMESPath", ""), "");
}

// Folders stored by an earlier version, which kept one pair for every prefix. Starts follow
// one another: b as the row says, then a as chosen in the chooser, then b again.
struct EarlierRow {
  const char* Name;
  const char* Remembered;  // "a", "b" or "" for none
  PrefixSource Source;     // of b's starts
  const char* Owner;       // the prefix that shows the profile below the earlier folder
  friend void PrintTo(const EarlierRow& row, std::ostream* os) { *os << row.Name; }
};

class EarlierFolders : public TwoPrefixes, public ::testing::WithParamInterface<EarlierRow> {};

TEST_P(EarlierFolders, StayWithThePrefixTheyCameFrom) {
  const EarlierRow& row = GetParam();
  for (const char* prefix : {"a", "b"}) {
    Dir.WriteFile(std::string("home\\") + prefix + "\\drive_c\\Alt\\SaveGame\\Old\\user.dat", "");
  }
  Settings.Write(kApp, kSection, "GAMESPath", "C:\\Alt\\SaveGame\\");
  const std::string remembered = *row.Remembered ? Folder(row.Remembered) : "";
  if (!remembered.empty()) Settings.Write(kApp, kSection, "WinePrefix", remembered);
  const auto want = [&](const char* prefix, const char* own) {
    return std::string(row.Owner) == prefix ? std::vector<std::string>{"Old"}
                                            : std::vector<std::string>{own};
  };

  const PrefixToUse a{Folder("a"), PrefixSource::Chosen, Launcher::Lutris};
  const PrefixToUse b{Folder("b"), row.Source, std::nullopt};
  EXPECT_EQ(ProfilesShown(b, remembered), want("b", "Bert"));
  EXPECT_EQ(ProfilesShown(a, remembered), want("a", "Anna"));
  EXPECT_EQ(ProfilesShown(b, remembered), want("b", "Bert"));
}

INSTANTIATE_TEST_SUITE_P(
    PrefixSettings, EarlierFolders,
    ::testing::Values(
        EarlierRow{"TheRememberedPrefixKeepsThem", "b", PrefixSource::Remembered, "b"},
        EarlierRow{"AnotherRememberedPrefixOwnsThem", "a", PrefixSource::CommandLine, "a"},
        EarlierRow{"NoneRememberedThePrefixInUseTakesThem", "", PrefixSource::OnlyOne, "b"},
        EarlierRow{"NoneRememberedWinePrefixTakesThem", "", PrefixSource::Environment, "b"},
        EarlierRow{"APrefixForOneStartLeavesThemToTheNext", "", PrefixSource::CommandLine, "a"}),
    test::RowName());

// The GOG copy without a key in the registry: found through Heroic's record, and the window
// takes its folder as the installation folder without asking.
TEST(GogCopy, TheWindowUsesTheFolderFoundInTheRecord) {
  test::TempDir dir;
  test::Home home(dir);
  home.NoGame("Prefixes/anno");
  home.Link("Prefixes/anno/dosdevices/z:", "/");
  home.File("Games/Heroic/Anno 1503/goggame-1438074791.info", "{}");
  home.File("Games/Heroic/Anno 1503/SaveGame/Gerda/user.dat", "");
  home.File(".config/heroic/gog_store/installed.json",
            R"({"installed": [{"appName": "1438074791",
                               "install_path": "$HOME/Games/Heroic/Anno 1503"}]})");
  home.File(".config/heroic/GamesConfig/1438074791.json",
            R"({"1438074791": {"winePrefix": "$HOME/Prefixes/anno"}})");

  test::MemorySettings stored;
  const PrefixContext context{stored, kApp, kSection, home.Root(), test::kGameKey};
  const PrefixDecision decision = DecidePrefix(context, std::nullopt, "");
  ASSERT_FALSE(decision.Ask);
  ASSERT_EQ(decision.Use.Source, PrefixSource::OnlyOne);
  ASSERT_TRUE(decision.Use.GogGameFolder.starts_with("Z:\\")) << decision.Use.GogGameFolder;

  PrefixSettings settings(stored, kApp, kSection, decision.Use);
  WindowOnPrefix window(decision.Use.Folder, settings);
  ASSERT_EQ(window.Form.Form_Load(), window::LoadOutcome::Show);
  EXPECT_TRUE(window.Picker.Requests.empty());
  EXPECT_EQ(window.View.Lists[ControlId::lstProfiles], std::vector<std::string>{"Gerda"});
  EXPECT_EQ(window.View.Texts[ControlId::lblANNOPath], decision.Use.GogGameFolder + "\\");

  // Remembered, the prefix still brings the folder its launcher's record names.
  stored.Write(kApp, kSection, "WinePrefix", decision.Use.Folder);
  const PrefixDecision later = DecidePrefix(context, std::nullopt, "");
  EXPECT_EQ(later.Use.Source, PrefixSource::Remembered);
  EXPECT_EQ(later.Use.GogGameFolder, decision.Use.GogGameFolder);
}

}  // namespace
}  // namespace corvanta::wineprefix
