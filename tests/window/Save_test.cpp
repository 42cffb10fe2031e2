// The Save button: what reaches the file, what the window shows and says, and what it refuses.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "i18n/Tr.h"
#include "support/RowName.h"
#include "support/WindowFixture.h"
#include "window/Formats.h"

namespace corvanta::test {
namespace {

using window::ControlId;
using window::MessageIcon;
using window::Pointer;

class Save : public WindowTest {
 protected:
  // One profile with one savegame "Harbour" in h.sav, shown after start-up.
  void StartWith(const std::vector<std::uint8_t>& bytes) {
    AddProfile("Anna");
    AddSaveGame("Anna", "h.sav", bytes);
    ASSERT_TRUE(Start());
    ASSERT_EQ(View.ListSelected(ControlId::lstGames), 0);
  }
  std::vector<std::uint8_t> File() const { return Bytes("Anna", "h.sav"); }
};

using LimitPair = std::pair<std::int16_t, std::int16_t>;  // ships, soldiers

struct WriteCase {
  const char* Name;
  std::int16_t FileShips, FileSoldiers;
  std::optional<std::string> TypedShips = {}, TypedSoldiers = {};  // none: as the field shows it
  std::optional<LimitPair> Written = {};                           // none: nothing written
};

const WriteCase kWriteCases[] = {
    {.Name = "ChangedValuesAreWritten",
     .FileShips = 100,
     .FileSoldiers = 200,
     .TypedShips = "12",
     .TypedSoldiers = "34",
     .Written = LimitPair{12, 34}},
    {.Name = "ThousandAndZero",
     .FileShips = 5,
     .FileSoldiers = 5,
     .TypedShips = "1000",
     .TypedSoldiers = "0",
     .Written = LimitPair{1000, 0}},
    {.Name = "EmptyFieldsWriteZero",
     .FileShips = 100,
     .FileSoldiers = 200,
     .TypedShips = "",
     .TypedSoldiers = "",
     .Written = LimitPair{0, 0}},
    {.Name = "NegativeStoredLimitsAreReplaced",
     .FileShips = -1,
     .FileSoldiers = -1,
     .TypedShips = "0",
     .TypedSoldiers = "1",
     .Written = LimitPair{0, 1}},
    {.Name = "FiveDigitLimitBeginningWith1000IsRewrittenAs1000",
     .FileShips = 10005,
     .FileSoldiers = 7,
     .Written = LimitPair{1000, 7}},
    {.Name = "ValuesAsShownWriteNothing", .FileShips = 100, .FileSoldiers = 200},
    {.Name = "LeadingZerosReadAsTheSameNumber",
     .FileShips = 12,
     .FileSoldiers = 200,
     .TypedShips = "0012"},
};

class Writes : public Save, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Writes, ChangeOnlyTheLimitsAndConfirmOrStaySilent) {
  const WriteCase& c = GetParam();
  const auto original = SaveGameBytes("Harbour", c.FileShips, c.FileSoldiers);
  StartWith(original);
  const auto aged = Dir.AgeFile(InRoot("Anna", "h.sav"));
  Type(c.TypedShips, c.TypedSoldiers);
  const std::string shipsField = View.Text(ControlId::txtNumShips);
  const std::string soldiersField = View.Text(ControlId::txtNumSoldiers);
  const std::string shipsLabel = View.Text(ControlId::lblNumShips);
  const auto start = View.Journal.size();

  Form->btnSave_Click();

  // The fields keep what was typed, whatever happened.
  EXPECT_EQ(View.Text(ControlId::txtNumShips), shipsField);
  EXPECT_EQ(View.Text(ControlId::txtNumSoldiers), soldiersField);
  if (c.Written) {
    const auto [ships, soldiers] = *c.Written;
    EXPECT_EQ(File(), SaveGameBytes("Harbour", ships, soldiers));
    const std::string shipsText = "(defined: " + window::FormatNumber(ships, ",") + ")";
    const std::string soldiersText = "(defined: " + window::FormatNumber(soldiers, ",") + ")";
    EXPECT_EQ(JournalFrom(start),
              (std::vector<std::string>{
                  "pointer hourglass", "events", "text lblNumShips=" + shipsText,
                  "text lblNumSoldiers=" + soldiersText, "pointer default", "beep",
                  "box Number of ships and/or soldiers tweaked for \u00BB Harbour\u00AB...",
                  "pointer default"}));
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_EQ(View.Boxes[0].Title, "Corvanta v1.00");
    EXPECT_EQ(View.Boxes[0].Icon, MessageIcon::Information);
  } else {
    EXPECT_EQ(File(), original);
    EXPECT_EQ(Dir.ModifiedTime(InRoot("Anna", "h.sav")), aged);
    EXPECT_EQ(JournalFrom(start),
              (std::vector<std::string>{"pointer hourglass", "events", "pointer default"}));
    EXPECT_EQ(View.Text(ControlId::lblNumShips), shipsLabel);
  }
}

INSTANTIATE_TEST_SUITE_P(Window, Writes, ::testing::ValuesIn(kWriteCases),
                         corvanta::test::RowName());

struct InvalidCase {
  const char* Name;
  std::int16_t FileShips;
  std::optional<std::string> TypedShips, TypedSoldiers;
  std::string Message;
  ControlId Focus;
};

const char* const kShipsMessage = "Invalid number of ships (0..1000 allowed)!";
const char* const kSoldiersMessage = "Invalid number of soldiers (0..1000 allowed)!";

const InvalidCase kInvalidCases[] = {
    {"ShipsAboveTheRange", 5, "1001", "5", kShipsMessage, ControlId::txtNumShips},
    {"ShipsTooLargeForANumber", 5, "9e99", "5", kShipsMessage, ControlId::txtNumShips},
    {"SoldiersBelowTheRange", 5, "5", "-1", kSoldiersMessage, ControlId::txtNumSoldiers},
    {"SoldiersRoundedBelowTheRange", 5, "5", "-0.6", kSoldiersMessage, ControlId::txtNumSoldiers},
    {"BothInvalidOnlyShipsAreReported", 5, "1001", "-1", kShipsMessage, ControlId::txtNumShips},
    {"FiveDigitLimitCutToFourDigitsAboveTheRange",
     12345,
     {},
     {},
     kShipsMessage,
     ControlId::txtNumShips},
};

class Invalid : public Save, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(Invalid, InputIsRefusedWithItsMessageAndTheFocusWithoutOpeningTheFile) {
  const InvalidCase& c = GetParam();
  const auto original = SaveGameBytes("Harbour", c.FileShips, 7);
  StartWith(original);
  Type(c.TypedShips, c.TypedSoldiers);
  const std::string shipsLabel = View.Text(ControlId::lblNumShips);
  const auto opens = Files.Opened.size();
  const auto start = View.Journal.size();

  Form->btnSave_Click();

  EXPECT_EQ(Files.Opened.size(), opens);
  EXPECT_EQ(File(), original);
  const std::string focus = std::string(window::Control(c.Focus).Name);
  EXPECT_EQ(JournalFrom(start), (std::vector<std::string>{"beep", "box " + c.Message,
                                                          "focus " + focus, "pointer default"}));
  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Boxes[0].Title, "Corvanta v1.00");
  EXPECT_EQ(View.Boxes[0].Icon, MessageIcon::Exclamation);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), shipsLabel);
}

INSTANTIATE_TEST_SUITE_P(Window, Invalid, ::testing::ValuesIn(kInvalidCases),
                         corvanta::test::RowName());

enum class Fault { NoRecord, OpenRefused, WriteFails };

struct FailureCase {
  const char* Name;
  Fault Kind;
  std::string Message;
};

const FailureCase kFailureCases[] = {
    {"NoRecord", Fault::NoRecord,
     "The savegame \u00BB Harbour\u00AB holds no limits record. Nothing was written."},
    {"OpenFailed", Fault::OpenRefused,
     "The savegame \u00BB Harbour\u00AB could not be opened for writing: it is read-only, in use "
     "by another program, or no longer there. Nothing was written. (Access is denied.)"},
    {"WriteFailed", Fault::WriteFails,
     "Writing the limits to \u00BB Harbour\u00AB failed. (The request could not be performed "
     "because of an I/O device error.)"},
};

class Failed : public Save, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failed, SaveIsReportedAndLeavesTheFileAsItWas) {
  const FailureCase& c = GetParam();
  const auto original =
      SaveGameBytes("Harbour", 100, 200, 1500, /*withRecord=*/c.Kind != Fault::NoRecord);
  StartWith(original);
  // The savegame is on screen; from now on it cannot be opened, or not written.
  Files.FailOpen = c.Kind == Fault::OpenRefused;
  Files.FailWriteAt = c.Kind == Fault::WriteFails;
  Type("12", "34");
  const std::string shipsLabel = View.Text(ControlId::lblNumShips);
  const std::string soldiersLabel = View.Text(ControlId::lblNumSoldiers);

  Form->btnSave_Click();

  EXPECT_EQ(File(), original);
  EXPECT_EQ(View.Beeps, 1);
  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Boxes[0].Text, c.Message);
  EXPECT_EQ(View.Boxes[0].Title, "Corvanta v1.00");
  EXPECT_EQ(View.Boxes[0].Icon, MessageIcon::Exclamation);
  EXPECT_EQ(View.Pointers.back(), Pointer::Default);
  EXPECT_EQ(View.Text(ControlId::lblNumShips), shipsLabel);
  EXPECT_EQ(View.Text(ControlId::lblNumSoldiers), soldiersLabel);
  EXPECT_EQ(View.Text(ControlId::txtNumShips), "12");
}

INSTANTIATE_TEST_SUITE_P(Window, Failed, ::testing::ValuesIn(kFailureCases),
                         corvanta::test::RowName());

TEST_F(Save, ASavegameSelectedWhileSavingKeepsItsOwnLimitsOnScreen) {
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("A", 100, 200));
  AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 300, 400));
  ASSERT_TRUE(Start());
  Type("12", "34");

  // The user clicks B while A is being saved.
  View.Pending.push_back([this] { Click(ControlId::lstGames, 1); });
  Form->btnSave_Click();

  EXPECT_EQ(Bytes("Anna", "a.sav"), SaveGameBytes("A", 12, 34));
  EXPECT_EQ(Bytes("Anna", "b.sav"), SaveGameBytes("B", 300, 400));
  EXPECT_EQ(View.Text(ControlId::lblNumShips), "(defined: 300)");
  EXPECT_EQ(View.Text(ControlId::lblNumSoldiers), "(defined: 400)");
  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Boxes[0].Text, "Number of ships and/or soldiers tweaked for \u00BB A\u00AB...");
  EXPECT_EQ(View.Pointers.back(), Pointer::Default);
}

// In German the limits and the confirmation come from the catalogue, with the savegame's name
// put in as it is, even where it looks like a placeholder itself.
TEST_F(Save, InGermanConfirmsWithTheNameAsItIs) {
  const i18n::ScopedLanguage german(i18n::Language::German);
  AddProfile("Anna");
  AddSaveGame("Anna", "h.sav", SaveGameBytes("100% %s Hafen", 100, 200));
  ASSERT_TRUE(Start());
  EXPECT_EQ(View.Text(ControlId::lblNumShips), "(aktuell: 100)");
  Type("12", "34");

  Form->btnSave_Click();

  EXPECT_EQ(Bytes("Anna", "h.sav"), SaveGameBytes("100% %s Hafen", 12, 34));
  EXPECT_EQ(View.Text(ControlId::lblNumSoldiers), "(aktuell: 34)");
  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Boxes[0].Text,
            "Anzahl der Schiffe und/oder Soldaten f\u00FCr \u00BB 100% %s Hafen\u00AB "
            "ge\u00E4ndert...");
  EXPECT_EQ(View.Boxes[0].Title, "Corvanta v1.00");
}

}  // namespace
}  // namespace corvanta::test
