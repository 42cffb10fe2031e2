// The handlers around showing savegames: profile and savegame clicks, the details line and the
// limits, the caption, the Done button and the credit line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/RowName.h"
#include "support/WindowFixture.h"
#include "window/Formats.h"

namespace corvanta::test {
namespace {

using window::ControlId;
using window::MessageIcon;
using window::Pointer;

TEST_F(WindowTest, ProfileClickAfterStartUpRescansAndShowsTheFirstSavegame) {
  AddProfile("Anna");
  AddProfile("Bert");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("Anna's game", 11, 12));
  AddSaveGame("Bert", "b1.sav", SaveGameBytes("Second", 21, 22));
  AddSaveGame("Bert", "b2.sav", SaveGameBytes("First", 31, 32));
  SetRegistryText(platform::RegRoot::CurrentUser, "AKTPLAYER", "Anna");
  ASSERT_TRUE(Start());
  ASSERT_EQ(View.Lists[ControlId::lstGames], std::vector<std::string>{"Anna's game"});

  Click(ControlId::lstProfiles, IndexOf(ControlId::lstProfiles, "Bert"));

  EXPECT_EQ(Files.SaveGameScans(), 2);
  EXPECT_EQ(View.Lists[ControlId::lstGames], (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(View.ListSelected(ControlId::lstGames), 0);
  EXPECT_EQ(View.Text(ControlId::lblCnt), "2");
  EXPECT_EQ(View.Text(ControlId::lblGameInfo).rfind("First, b2.sav\r\n", 0), 0u);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), "(defined: 31)");
  EXPECT_EQ(View.Text(ControlId::txtNumSoldiers), "32");
}

TEST_F(WindowTest, ProfileWithoutSavegamesKeepsThePreviousSavegameOnScreen) {
  AddProfile("Anna");
  AddProfile("Empty");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("Anna's game", 11, 12));
  SetRegistryText(platform::RegRoot::CurrentUser, "AKTPLAYER", "Anna");
  ASSERT_TRUE(Start());
  const std::string info = View.Text(ControlId::lblGameInfo);

  Click(ControlId::lstProfiles, IndexOf(ControlId::lstProfiles, "Empty"));

  EXPECT_TRUE(View.Lists[ControlId::lstGames].empty());
  EXPECT_EQ(View.ListSelected(ControlId::lstGames), -1);
  EXPECT_EQ(View.Text(ControlId::lblCnt), "");
  EXPECT_EQ(View.Text(ControlId::lblGameInfo), info);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), "(defined: 11)");
  EXPECT_EQ(View.Text(ControlId::txtNumShips), "11");

  // Save with no savegame selected: nothing is opened, nothing is said.
  View.SetText(ControlId::txtNumShips, "500");
  const auto journalBefore = View.Journal.size();
  const auto opensBefore = Files.Opened.size();
  Form->btnSave_Click();
  EXPECT_EQ(Files.Opened.size(), opensBefore);
  EXPECT_EQ(View.Beeps, 0);
  EXPECT_TRUE(View.Boxes.empty());
  for (auto i = journalBefore; i < View.Journal.size(); ++i) {
    EXPECT_EQ(View.Journal[i], "pointer default");  // all that may happen
  }
  EXPECT_EQ(Bytes("Anna", "a.sav"), SaveGameBytes("Anna's game", 11, 12));
}

TEST_F(WindowTest, SavegameListIsSortedByNameAndItsIndexIsTheTableRow) {
  AddProfile("Anna");
  AddSaveGame("Anna", "z.sav", SaveGameBytes("alpha", 1, 1));
  AddSaveGame("Anna", "y.sav", SaveGameBytes("Zeta", 2, 2));
  AddSaveGame("Anna", "x.sav", SaveGameBytes("Beta", 3, 3));
  ASSERT_TRUE(Start());

  EXPECT_EQ(View.Lists[ControlId::lstGames], (std::vector<std::string>{"Beta", "Zeta", "alpha"}));
  EXPECT_EQ(View.Text(ControlId::lblCnt), "3");
  Click(ControlId::lstGames, 2);
  EXPECT_EQ(View.Text(ControlId::lblGameInfo).rfind("alpha, z.sav\r\n", 0), 0u);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), "(defined: 1)");
  Click(ControlId::lstGames, 1);
  EXPECT_EQ(View.Text(ControlId::lblGameInfo).rfind("Zeta, y.sav\r\n", 0), 0u);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), "(defined: 2)");
}

struct DetailsCase {
  const char* Name;
  std::string Separator;
  std::string Size;
  std::string ShipsLabel;
};

const DetailsCase kDetailsCases[] = {
    {"Comma", ",", "1,025 Kb", "(defined: 1,000)"},
    {"Point", ".", "1.025 Kb", "(defined: 1.000)"},
};

class Details : public WindowTest, public ::testing::WithParamInterface<DetailsCase> {};

TEST_P(Details, LineHoldsNameFileDateAndSizeInTheUsersGrouping) {
  Separator = GetParam().Separator;
  AddProfile("Anna");
  // 1 MiB: 1024 whole kilobytes plus one.
  AddSaveGame("Anna", "Harbour.sav", SaveGameBytes("Harbour & Co", 1000, 250, 1024 * 1024));
  ASSERT_TRUE(Start());

  platform::LocalDateTime date;
  ASSERT_TRUE(Files.ModifiedTime(Dir.Join(InRoot("Anna", "Harbour.sav")), date));
  EXPECT_EQ(View.Text(ControlId::lblGameInfo),
            "Harbour & Co, Harbour.sav\r\n" + window::FormatDate(date) + ", " + GetParam().Size);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), GetParam().ShipsLabel);
  EXPECT_EQ(View.Text(ControlId::lblNumSoldiers), "(defined: 250)");
  EXPECT_EQ(View.Text(ControlId::txtNumShips), "1000");
  EXPECT_EQ(View.Text(ControlId::txtNumSoldiers), "250");
}

INSTANTIATE_TEST_SUITE_P(Window, Details, ::testing::ValuesIn(kDetailsCases),
                         corvanta::test::RowName());

struct LimitsCase {
  const char* Name;
  std::int16_t Ships, Soldiers;
  std::string ShipsLabel, SoldiersLabel, ShipsField, SoldiersField;
};

const LimitsCase kLimitsCases[] = {
    {"InRange", 1000, 7, "(defined: 1,000)", "(defined: 7)", "1000", "7"},
    {"ZeroShowsAnEmptyNumber", 0, 0, "(defined: )", "(defined: )", "0", "0"},
    {"FiveDigitsWholeInTheLabelFourInTheField", 12345, 10005, "(defined: 12,345)",
     "(defined: 10,005)", "1234", "1000"},
    {"NegativeAsStored", -1, -1000, "(defined: -1)", "(defined: -1,000)", "-1", "-100"},
};

class Limits : public WindowTest, public ::testing::WithParamInterface<LimitsCase> {};

TEST_P(Limits, AreShownGroupedInTheLabelsAndPlainInTheFields) {
  const LimitsCase& c = GetParam();
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("Game", c.Ships, c.Soldiers));
  ASSERT_TRUE(Start());
  EXPECT_EQ(View.Text(ControlId::lblNumShips), c.ShipsLabel);
  EXPECT_EQ(View.Text(ControlId::lblNumSoldiers), c.SoldiersLabel);
  EXPECT_EQ(View.Text(ControlId::txtNumShips), c.ShipsField);
  EXPECT_EQ(View.Text(ControlId::txtNumSoldiers), c.SoldiersField);
}

INSTANTIATE_TEST_SUITE_P(Window, Limits, ::testing::ValuesIn(kLimitsCases),
                         corvanta::test::RowName());

TEST_F(WindowTest, SelectingASavegameShowsTheHourglassWhileReadingAndProcessesEventsTwice) {
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("Game", 5, 6));
  ASSERT_TRUE(Start());

  const auto journalBefore = View.Journal.size();
  Click(ControlId::lstGames, 0);
  const std::vector<std::string> tail = JournalFrom(journalBefore);
  // The limits shown before give way to "(reading …)" first; the file is read between the
  // hourglass and the first "events" (the read's callback).
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "select lstGames 0", "text lblGameInfo=" + View.Text(ControlId::lblGameInfo),
                      "text lblNumShips=(reading \u2026)", "text lblNumSoldiers=(reading \u2026)",
                      "text txtNumShips=",
                      "text txtNumSoldiers=", "pointer hourglass", "events",
                      "text lblNumShips=(defined: 5)", "text lblNumSoldiers=(defined: 6)",
                      "text txtNumShips=5", "text txtNumSoldiers=6", "pointer default", "events"}));
}

struct UnreadableCase {
  const char* Name;
  bool RemoveFile;  // else the file holds no limits record
  std::string Label;
};

const UnreadableCase kUnreadableCases[] = {
    {"NoRecord", false, "(not found)"},
    {"FileGone", true, "(unreadable)"},
};

class Unreadable : public WindowTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(Unreadable, SavegameClearsTheLimitsOfThePreviousOne) {
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("A good one", 100, 200));
  AddSaveGame("Anna", "b.sav", SaveGameBytes("B bad one", 0, 0, 1500, false));
  ASSERT_TRUE(Start());
  ASSERT_EQ(View.Text(ControlId::lblNumShips), "(defined: 100)");
  if (GetParam().RemoveFile) std::filesystem::remove(Dir.Native(InRoot("Anna", "b.sav")));

  Click(ControlId::lstGames, 1);

  EXPECT_EQ(View.Text(ControlId::lblGameInfo).rfind("B bad one, b.sav\r\n", 0), 0u);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), GetParam().Label);
  EXPECT_EQ(View.Text(ControlId::lblNumSoldiers), GetParam().Label);
  EXPECT_EQ(View.Text(ControlId::txtNumShips), "");
  EXPECT_EQ(View.Text(ControlId::txtNumSoldiers), "");
  EXPECT_EQ(View.Pointers.back(), Pointer::Default);
  EXPECT_TRUE(View.Boxes.empty());
  EXPECT_EQ(View.Beeps, 0);
  if (!GetParam().RemoveFile) {
    EXPECT_EQ(Bytes("Anna", "b.sav"), SaveGameBytes("B bad one", 0, 0, 1500, false));
  }
}

INSTANTIATE_TEST_SUITE_P(Window, Unreadable, ::testing::ValuesIn(kUnreadableCases),
                         corvanta::test::RowName());

TEST_F(WindowTest, ASavegameSelectedWhileAnotherLoadsKeepsItsOwnLimitsOnScreen) {
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("A", 100, 200));
  AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 300, 400));
  ASSERT_TRUE(Start());

  // The user clicks B while A is still being read.
  View.Pending.push_back([this] { Click(ControlId::lstGames, 1); });
  Click(ControlId::lstGames, 0);

  EXPECT_EQ(View.ListSelected(ControlId::lstGames), 1);
  EXPECT_EQ(View.Text(ControlId::lblGameInfo).rfind("B, b.sav\r\n", 0), 0u);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), "(defined: 300)");
  EXPECT_EQ(View.Text(ControlId::lblNumSoldiers), "(defined: 400)");
  EXPECT_EQ(View.Text(ControlId::txtNumShips), "300");
  EXPECT_EQ(View.Text(ControlId::txtNumSoldiers), "400");
  EXPECT_EQ(View.Pointers.back(), Pointer::Default);
}

TEST_F(WindowTest, ResizeSetsTheCaptionByTheWindowState) {
  const std::pair<int, std::string> cases[] = {
      {0, "Corvanta v1.00"}, {1, "1503 Corvanta"}, {2, "1503 Corvanta"}, {0, "Corvanta v1.00"}};
  ASSERT_TRUE(Start());
  std::vector<std::string> expected;
  for (const auto& [flag, caption] : cases) {
    View.StateFlag = flag;
    Form->Form_Resize();
    expected.push_back(caption);
  }
  Form->Form_Resize();  // set anew even when it does not change
  expected.push_back("Corvanta v1.00");
  EXPECT_EQ(View.Captions, expected);
}

TEST_F(WindowTest, DoneClosesTheWindowAndWritesNothing) {
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("Game", 5, 6));
  ASSERT_TRUE(Start());
  View.SetText(ControlId::txtNumShips, "9");
  const int writes = Settings.Writes;
  Form->btnDone_Click();
  EXPECT_TRUE(View.Closed);
  EXPECT_EQ(Files.OpensFor(platform::OpenMode::ReadWrite), 0);
  EXPECT_EQ(Settings.Writes, writes);
  EXPECT_TRUE(View.Boxes.empty());
}

struct CreditCase {
  const char* Name;
  std::intptr_t InstApp;
  bool Fails;
};

const CreditCase kCreditCases[] = {
    {"Opened", 42, false},
    {"Refused", 31, true},
};

class CreditLine : public WindowTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(CreditLine, OpensTheMakersPageAndReportsARefusalWithTheLaunchersTitle) {
  ASSERT_TRUE(Start());
  Shell.InstApp = GetParam().InstApp;
  const auto journalBefore = View.Journal.size();
  Form->lblCR_Click();

  ASSERT_EQ(Shell.Requests.size(), 1u);
  EXPECT_EQ(Shell.Requests[0].File, MakerURL);
  EXPECT_FALSE(Shell.Requests[0].Parameters.has_value());
  EXPECT_EQ(Shell.Requests[0].Show, 1);
  const std::vector<std::string> tail = JournalFrom(journalBefore);
  if (GetParam().Fails) {
    EXPECT_EQ(tail,
              (std::vector<std::string>{"beep", "box Client konnte nicht gestartet werden..."}));
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_EQ(View.Boxes[0].Title, "!!! Problem !!!");
    EXPECT_EQ(View.Boxes[0].Icon, MessageIcon::Information);
  } else {
    EXPECT_TRUE(tail.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Window, CreditLine, ::testing::ValuesIn(kCreditCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::test
