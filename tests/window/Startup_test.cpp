// Start-up: where the two folders come from, what is stored, which profile is selected, how
// often the savegames are scanned, and the version label; values of every kind, and texts with
// a NUL inside.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "support/RowName.h"
#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

using namespace std::string_literals;
using platform::RegRoot;
using window::ControlId;
using window::LoadOutcome;
using window::MessageIcon;

// A value of the kind `type` made from `text`: a text kind as the text with its terminator, raw
// bytes as the text's bytes, a number as 1503.
platform::RegData Stored(std::uint32_t type, const std::string& text) {
  if (platform::IsTextType(type)) return TextData(type, platform::Utf8ToUtf16(text) + u'\0');
  platform::RegData data;
  data.StoredType = type;
  if (type == platform::kRegDword) {
    data.Bytes = {0xdf, 0x05, 0x00, 0x00};
  } else {
    data.Bytes.assign(text.begin(), text.end());
  }
  data.Length = data.Bytes.size();
  return data;
}

// "@" in a case stands for the temporary folder.
std::string Expand(const std::string& text, const TempDir& dir) {
  std::string out;
  for (char c : text) {
    if (c == '@') {
      out += dir.Path();
    } else {
      out += c;
    }
  }
  return out;
}

// Fields left out: nothing in the registry, the settings or the picker; the window shown;
// nothing stored, written, asked or said.
struct FolderCase {
  const char* Name;
  std::optional<std::string> RegistryGamePath = {};
  std::uint32_t RegistryGamePathKind = platform::kRegSz;
  bool RegistryGamePathUnreadable = false;  // stored as text with no data at all
  // GOG's own record of its folder (value "path"), of the kind RegistryGamePathKind.
  std::optional<std::string> GogPath = {};
  std::optional<std::string> StoredANNOPath = {};
  std::optional<std::string> StoredGAMESPath = {};
  std::vector<std::string> PickerAnswers = {};
  LoadOutcome Outcome = LoadOutcome::Show;
  std::string ANNOLabel = {};  // expected captions (with Show)
  std::string GAMESLabel = {};
  std::optional<std::string> SettingANNOPath = {};  // the settings afterwards
  std::optional<std::string> SettingGAMESPath = {};
  int SettingWrites = 0;
  int PickerRequests = 0;
  std::vector<std::pair<std::string, MessageIcon>> Boxes = {};  // text (or its beginning), icon
};

const FolderCase kFolderCases[] = {
    {.Name = "RegistryPathGainsBackslashAndOnlyTheDerivedRootIsStored",
     .RegistryGamePath = "@\\Game",
     .ANNOLabel = "@\\Game\\",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "RegistryPathWithBackslashIsKept",
     .RegistryGamePath = "@\\Game\\",
     .ANNOLabel = "@\\Game\\",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "EmptyRegistryTextCountsAsFound",
     .RegistryGamePath = "",
     .PickerAnswers = {"@\\Picked"},
     .ANNOLabel = "",
     .GAMESLabel = "SaveGame\\",
     .SettingGAMESPath = "SaveGame\\",
     .SettingWrites = 1},
    {.Name = "StoredInstallFolderIsUsedExactlyAsStored",
     .StoredANNOPath = "@\\Game",
     .ANNOLabel = "@\\Game",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingANNOPath = "@\\Game",
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "RegistryWinsOverStoredInstallFolder",
     .RegistryGamePath = "@\\Game",
     .StoredANNOPath = "@\\Old",
     .ANNOLabel = "@\\Game\\",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingANNOPath = "@\\Old",
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "PickedFolderIsStoredWithBackslash",
     .PickerAnswers = {"@\\Picked"},
     .ANNOLabel = "@\\Picked\\",
     .GAMESLabel = "@\\Picked\\SaveGame\\",
     .SettingANNOPath = "@\\Picked\\",
     .SettingGAMESPath = "@\\Picked\\SaveGame\\",
     .SettingWrites = 2,
     .PickerRequests = 1},
    {.Name = "CancelledPickerEndsWithNothingStored",
     .Outcome = LoadOutcome::Quit,
     .PickerRequests = 1,
     .Boxes = {{"Sorry, can't work without this infos...", MessageIcon::Critical}}},
    {.Name = "StoredSavegameRootIsUsedEvenOutsideTheInstallation",
     .RegistryGamePath = "@\\Game",
     .StoredGAMESPath = "@\\Elsewhere",
     .ANNOLabel = "@\\Game\\",
     .GAMESLabel = "@\\Elsewhere",
     .SettingGAMESPath = "@\\Elsewhere"},
    {.Name = "UnreadableRegistryTextIsReportedThenTheStoredFolderUsed",
     .RegistryGamePathUnreadable = true,
     .StoredANNOPath = "@\\Game",
     .ANNOLabel = "@\\Game",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingANNOPath = "@\\Game",
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1,
     .Boxes = {{"Fehler bei Eintrag lesen: ", MessageIcon::Exclamation}}},
    // The environment's SystemDrive is the temporary folder here.
    {.Name = "ExpandableRegistryPathIsExpanded",
     .RegistryGamePath = "%SystemDrive%\\Game",
     .RegistryGamePathKind = platform::kRegExpandSz,
     .ANNOLabel = "@\\Game\\",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "ExpandableRegistryPathKeepsNamesWithoutValue",
     .RegistryGamePath = "@\\%NoSuchName%",
     .RegistryGamePathKind = platform::kRegExpandSz,
     .ANNOLabel = "@\\%NoSuchName%\\",
     .GAMESLabel = "@\\%NoSuchName%\\SaveGame\\",
     .SettingGAMESPath = "@\\%NoSuchName%\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "PlainRegistryPathIsNotExpanded",
     .RegistryGamePath = "%SystemDrive%\\Game",
     .ANNOLabel = "%SystemDrive%\\Game\\",
     .GAMESLabel = "%SystemDrive%\\Game\\SaveGame\\",
     .SettingGAMESPath = "%SystemDrive%\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "MultiTextRegistryPathCountsAsMissing",
     .RegistryGamePath = "@\\Game",
     .RegistryGamePathKind = platform::kRegMultiSz,
     .StoredANNOPath = "@\\Stored",
     .ANNOLabel = "@\\Stored",
     .GAMESLabel = "@\\Stored\\SaveGame\\",
     .SettingANNOPath = "@\\Stored",
     .SettingGAMESPath = "@\\Stored\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "RawBytesRegistryPathCountsAsMissing",
     .RegistryGamePath = "@\\Game",
     .RegistryGamePathKind = platform::kRegBinary,
     .PickerAnswers = {"@\\Picked"},
     .ANNOLabel = "@\\Picked\\",
     .GAMESLabel = "@\\Picked\\SaveGame\\",
     .SettingANNOPath = "@\\Picked\\",
     .SettingGAMESPath = "@\\Picked\\SaveGame\\",
     .SettingWrites = 2,
     .PickerRequests = 1},
    {.Name = "NumberRegistryPathCountsAsMissingAndNothingIsStored",
     .RegistryGamePath = "",
     .RegistryGamePathKind = platform::kRegDword,
     .Outcome = LoadOutcome::Quit,
     .PickerRequests = 1,
     .Boxes = {{"Sorry, can't work without this infos...", MessageIcon::Critical}}},
    {.Name = "RegistryPathEndsAtItsFirstNul",
     .RegistryGamePath = "@\\Game\0junk"s,
     .ANNOLabel = "@\\Game\\",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "StoredInstallFolderEndsAtItsFirstNul",
     .StoredANNOPath = "@\\Game\0junk"s,
     .ANNOLabel = "@\\Game",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingANNOPath = "@\\Game\0junk"s,
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "StoredSavegameRootEndsAtItsFirstNulAndStaysAsStored",
     .RegistryGamePath = "@\\Game",
     .StoredGAMESPath = "@\\Elsewhere\0junk"s,
     .ANNOLabel = "@\\Game\\",
     .GAMESLabel = "@\\Elsewhere",
     .SettingGAMESPath = "@\\Elsewhere\0junk"s},
    {.Name = "StoredSavegameRootOfANulAloneIsDerivedAnew",
     .RegistryGamePath = "@\\Game",
     .StoredGAMESPath = "\0junk"s,
     .ANNOLabel = "@\\Game\\",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "GogKeyWithoutGamePathIsStoredAsAPickedFolderWouldBe",
     .GogPath = "@\\GOG Games\\ANNO 1503",
     .ANNOLabel = "@\\GOG Games\\ANNO 1503\\",
     .GAMESLabel = "@\\GOG Games\\ANNO 1503\\SaveGame\\",
     .SettingANNOPath = "@\\GOG Games\\ANNO 1503\\",
     .SettingGAMESPath = "@\\GOG Games\\ANNO 1503\\SaveGame\\",
     .SettingWrites = 2},
    {.Name = "GogKeyAlreadyStoredIsNotWrittenAgain",
     .GogPath = "@\\GOG",
     .StoredANNOPath = "@\\GOG\\",
     .StoredGAMESPath = "@\\GOG\\SaveGame\\",
     .ANNOLabel = "@\\GOG\\",
     .GAMESLabel = "@\\GOG\\SaveGame\\",
     .SettingANNOPath = "@\\GOG\\",
     .SettingGAMESPath = "@\\GOG\\SaveGame\\"},
    {.Name = "GameKeyWinsOverGogKey",
     .RegistryGamePath = "@\\Game",
     .GogPath = "@\\GOG",
     .ANNOLabel = "@\\Game\\",
     .GAMESLabel = "@\\Game\\SaveGame\\",
     .SettingGAMESPath = "@\\Game\\SaveGame\\",
     .SettingWrites = 1},
    {.Name = "GogKeyWinsOverTheStoredFolder",
     .GogPath = "@\\GOG",
     .StoredANNOPath = "@\\Old",
     .ANNOLabel = "@\\GOG\\",
     .GAMESLabel = "@\\GOG\\SaveGame\\",
     .SettingANNOPath = "@\\GOG\\",
     .SettingGAMESPath = "@\\GOG\\SaveGame\\",
     .SettingWrites = 2},
    {.Name = "NumberInGogKeyIsNoFolder",
     .RegistryGamePathKind = platform::kRegDword,
     .GogPath = "",
     .PickerAnswers = {"@\\Picked"},
     .ANNOLabel = "@\\Picked\\",
     .GAMESLabel = "@\\Picked\\SaveGame\\",
     .SettingANNOPath = "@\\Picked\\",
     .SettingGAMESPath = "@\\Picked\\SaveGame\\",
     .SettingWrites = 2,
     .PickerRequests = 1},
};

class Folders : public WindowTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(Folders, SettleAsTheRegistrySettingsAndPickerSay) {
  const FolderCase& c = GetParam();
  Environment.Variables["systemdrive"] = Dir.Path();
  if (c.RegistryGamePath) {
    Registry.SetRaw(RegRoot::LocalMachine, window::kGameKey, "GAMEPATH",
                    Stored(c.RegistryGamePathKind, Expand(*c.RegistryGamePath, Dir)));
  }
  if (c.GogPath) {
    Registry.SetRaw(RegRoot::LocalMachine, "SOFTWARE\\GOG.com\\Games\\1438074791", "path",
                    Stored(c.RegistryGamePathKind, Expand(*c.GogPath, Dir)));
  }
  if (c.RegistryGamePathUnreadable) {
    platform::RegData nothing;
    nothing.StoredType = platform::kRegSz;
    Registry.SetRaw(RegRoot::LocalMachine, window::kGameKey, "GAMEPATH", nothing);
  }
  if (c.StoredANNOPath)
    Settings.Write("Corvanta", "Settings", "ANNOPath", Expand(*c.StoredANNOPath, Dir));
  if (c.StoredGAMESPath) {
    Settings.Write("Corvanta", "Settings", "GAMESPath", Expand(*c.StoredGAMESPath, Dir));
  }
  const int writesBefore = Settings.Writes;
  for (const auto& answer : c.PickerAnswers) Picker.Answers.push_back(Expand(answer, Dir));

  EXPECT_EQ(Load(), c.Outcome);

  if (c.Outcome == LoadOutcome::Show) {
    EXPECT_EQ(View.Text(ControlId::lblANNOPath), Expand(c.ANNOLabel, Dir));
    EXPECT_EQ(View.Text(ControlId::lblGAMESPath), Expand(c.GAMESLabel, Dir));
    EXPECT_EQ(Form->ANNOPath(), Expand(c.ANNOLabel, Dir));
    EXPECT_EQ(Form->GAMESPath(), Expand(c.GAMESLabel, Dir));
  } else {
    // The window is never shown: nothing was put into it and nothing was scanned.
    EXPECT_TRUE(View.TextWrites.empty());
    EXPECT_TRUE(Files.Listed.empty());
  }
  const auto expanded = [&](const std::optional<std::string>& value) {
    return value ? std::optional<std::string>(Expand(*value, Dir)) : std::nullopt;
  };
  EXPECT_EQ(Settings.Get("ANNOPath"), expanded(c.SettingANNOPath));
  EXPECT_EQ(Settings.Get("GAMESPath"), expanded(c.SettingGAMESPath));
  EXPECT_EQ(Settings.Writes - writesBefore, c.SettingWrites);

  ASSERT_EQ(static_cast<int>(Picker.Requests.size()), c.PickerRequests);
  for (const auto& request : Picker.Requests) {
    EXPECT_EQ(request.first, "Please locate ANNO 1503 installation folder:");
    EXPECT_EQ(request.second, "");
  }
  ASSERT_EQ(View.Boxes.size(), c.Boxes.size());
  for (std::size_t i = 0; i < c.Boxes.size(); ++i) {
    EXPECT_EQ(View.Boxes[i].Text.rfind(c.Boxes[i].first, 0), 0u) << View.Boxes[i].Text;
    EXPECT_EQ(View.Boxes[i].Title, "Corvanta v1.00");
    EXPECT_EQ(View.Boxes[i].Icon, c.Boxes[i].second);
  }
  EXPECT_EQ(View.Beeps, 0);  // no user action yet
}

INSTANTIATE_TEST_SUITE_P(Window, Folders, ::testing::ValuesIn(kFolderCases),
                         corvanta::test::RowName());

TEST_F(WindowTest, DerivedSavegameRootIsStoredOnceAndReadBackOnTheNextStart) {
  RegisterGame();
  ASSERT_EQ(Load(), LoadOutcome::Show);
  ASSERT_EQ(Settings.Writes, 1);

  MemoryWindow secondView;
  window::frmCorvanta second(secondView, window::Services{Files, Registry, Settings, Picker, Shell,
                                                          UndoJournal, Separator, MakerURL});
  ASSERT_EQ(second.Form_Load(), LoadOutcome::Show);
  EXPECT_EQ(Settings.Writes, 1);
  EXPECT_EQ(secondView.Text(ControlId::lblGAMESPath), SaveGameRoot());
}

struct PlayerCase {
  const char* Name;
  std::optional<std::string> Player;
  bool SelectsBert;  // else the first listed profile stays selected
};

const PlayerCase kPlayerCases[] = {
    {"ExactNameSelectsThatProfile", "Bert", true},
    {"NameEndsAtItsFirstNul", "Bert\0junk"s, true},
    {"NameDifferingInCaseSelectsNothing", "bert", false},
    {"BeginningOfANameSelectsNothing", "Ber", false},
    {"NameWithTrailingBlankSelectsNothing", "Bert ", false},
    {"NoPlayerInTheRegistryKeepsTheFirst", {}, false},
};

class CurrentPlayer : public WindowTest, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(CurrentPlayer, IsSelectedOnlyOnAnExactMatchAndItsSavegamesScannedOnce) {
  for (const std::string profile : {"Anna", "Bert"}) {
    AddProfile(profile);
    AddSaveGame(profile, "game.sav", SaveGameBytes(profile + "'s game", 10, 20));
  }
  if (GetParam().Player) SetRegistryText(RegRoot::CurrentUser, "AKTPLAYER", *GetParam().Player);
  ASSERT_TRUE(Start());

  const auto& profiles = View.Lists[ControlId::lstProfiles];
  ASSERT_EQ(profiles.size(), 2u);
  const std::string expected = GetParam().SelectsBert ? "Bert" : profiles[0];
  EXPECT_EQ(SelectedText(ControlId::lstProfiles), expected);

  // One scan, of the profile selected last; its first savegame shown once.
  EXPECT_EQ(Files.SaveGameScans(), 1);
  EXPECT_EQ(View.Lists[ControlId::lstGames], std::vector<std::string>{expected + "'s game"});
  EXPECT_EQ(View.ListSelected(ControlId::lstGames), 0);
  EXPECT_EQ(View.Text(ControlId::lblCnt), "1");
  EXPECT_EQ(LimitLabelWrites(), 1);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), "(defined: 10)");
}

INSTANTIATE_TEST_SUITE_P(Window, CurrentPlayer, ::testing::ValuesIn(kPlayerCases),
                         corvanta::test::RowName());

TEST_F(WindowTest, WithoutProfilesTheSavegamesInTheRootItselfAreListed) {
  AddSaveGame("", "loose.sav", SaveGameBytes("Loose", 1, 2));  // in the root folder itself
  Dir.MakeFolder(InRoot("NoMarker"));                          // no user.dat: no profile
  AddSaveGame("NoMarker", "hidden.sav", SaveGameBytes("Not listed", 1, 2));
  ASSERT_TRUE(Start());

  EXPECT_TRUE(View.Lists[ControlId::lstProfiles].empty());
  EXPECT_EQ(View.ListSelected(ControlId::lstProfiles), -1);
  EXPECT_EQ(View.Lists[ControlId::lstGames], std::vector<std::string>{"Loose"});
  EXPECT_EQ(View.Text(ControlId::lblNumShips), "(defined: 1)");
}

TEST_F(WindowTest, NoSavegamesLeaveTheCountEmptyAndNothingSelected) {
  AddProfile("Anna");
  ASSERT_TRUE(Start());
  EXPECT_EQ(View.Lists[ControlId::lstProfiles], std::vector<std::string>{"Anna"});
  EXPECT_TRUE(View.Lists[ControlId::lstGames].empty());
  EXPECT_EQ(View.ListSelected(ControlId::lstGames), -1);
  EXPECT_EQ(View.Text(ControlId::lblCnt), "");
  EXPECT_EQ(Files.SaveGameScans(), 1);
  EXPECT_EQ(LimitLabelWrites(), 0);
  EXPECT_TRUE(View.Pointers.empty());  // no savegame was read
}

struct VersionCase {
  const char* Name;
  std::optional<std::string> Version;
  std::optional<std::string> Language;
  std::optional<std::string> Label;  // none: the label is never written
  std::uint32_t VersionKind = platform::kRegSz;
};

const VersionCase kVersionCases[] = {
    // What the value reader gives for a value that is no text shows as it is.
    {"NumberVersionShowsAsZero", "", "Deutsch", "0/Deutsch", platform::kRegDword},
    {"ExpandableVersionShowsAsOne", "%V%", "Deutsch", "1/Deutsch", platform::kRegExpandSz},
    {"MultiTextVersionShowsAsOne", "1.04", "Deutsch", "1/Deutsch", platform::kRegMultiSz},
    {"VersionEndsAtItsFirstNul", "1.04\0junk"s, "Deutsch", "1.04/Deutsch"},
    {"BothAreJoinedByASlash", "1.04.01", "Deutsch", "1.04.01/Deutsch"},
    {"NoLanguageKeepsTheLayoutText", "1.04.01", {}, {}},
    {"NoVersionKeepsTheLayoutText", {}, "Deutsch", {}},
    {"EmptyVersionKeepsTheLayoutText", "", "Deutsch", {}},
    {"EmptyLanguageKeepsTheLayoutText", "1.04.01", "", {}},
    {"BlanksAreNotEmpty", " ", " ", " / "},
};

class VersionLabel : public WindowTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionLabel, ShowsVersionAndLanguageOnlyWhenBothAreThere) {
  const VersionCase& c = GetParam();
  if (c.Version) {
    Registry.SetRaw(RegRoot::LocalMachine, window::kGameKey, "VERSION",
                    Stored(c.VersionKind, *c.Version));
  }
  if (c.Language) SetRegistryText(RegRoot::LocalMachine, "LANGUAGE", *c.Language);
  ASSERT_TRUE(Start());

  std::vector<std::string> writes;
  for (const auto& write : View.TextWrites) {
    if (write.rfind("lblANNOVers=", 0) == 0) writes.push_back(write.substr(12));
  }
  if (c.Label) {
    EXPECT_EQ(writes, std::vector<std::string>{*c.Label});
  } else {
    EXPECT_TRUE(writes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Window, VersionLabel, ::testing::ValuesIn(kVersionCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::test
