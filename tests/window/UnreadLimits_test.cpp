// A savegame whose limits could not be read: what its fields hold, what Save does with them,
// and that no other savegame's limits stand in for them, however the read ended. Also a click
// that arrives while a large savegame is still being read.
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "savegame/LimitsStream.h"
#include "support/RowName.h"
#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

using window::ControlId;
using window::MessageIcon;
using window::Pointer;
using LimitPair = std::pair<std::int16_t, std::int16_t>;  // ships, soldiers

const std::string kUnread =
    "The limits of the savegame \u00BB B\u00AB could not be read. Type both numbers before "
    "saving. Nothing was written.";

// A shown with 100/200, B beside it; B is selected while its limits cannot be read.
class Unread : public WindowTest {
 protected:
  void StartWithAAndB() {
    AddProfile("Anna");
    AddSaveGame("Anna", "a.sav", SaveGameBytes("A", 100, 200));
    AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 300, 400));
    ASSERT_TRUE(Start());
    ASSERT_EQ(Text(ControlId::lblNumShips), "(defined: 100)");
  }
  void ClickB() { Click(ControlId::lstGames, IndexOf(ControlId::lstGames, "B")); }
};

enum class Why { NotFound, Unreadable };

struct EmptiedCase {
  const char* Name;
  Why When;
  std::optional<std::string> Ships, Soldiers;  // what the player types; none: nothing
  std::optional<LimitPair> Written;            // none: nothing written, the savegame named
  ControlId Focus = ControlId::txtNumShips;    // where a refusal puts the cursor
  friend void PrintTo(const EmptiedCase& c, std::ostream* os) { *os << c.Name; }
};

const EmptiedCase kEmptiedCases[] = {
    {"NotFoundThenFoundNothingTyped", Why::NotFound, {}, {}, {}},
    {"NotFoundThenFoundShipsTyped", Why::NotFound, "12", {}, {}, ControlId::txtNumSoldiers},
    {"NotFoundThenFoundSoldiersTyped", Why::NotFound, {}, "34", {}},
    {"NotFoundThenFoundBothTyped", Why::NotFound, "12", "34", LimitPair{12, 34}},
    {"UnreadableThenReadableNothingTyped", Why::Unreadable, {}, {}, {}},
    {"UnreadableThenReadableShipsTyped", Why::Unreadable, "12", {}, {}, ControlId::txtNumSoldiers},
    {"UnreadableThenReadableSoldiersTyped", Why::Unreadable, {}, "34", {}},
    {"UnreadableThenReadableBothTyped", Why::Unreadable, "12", "34", LimitPair{12, 34}},
    {"UnreadableThenReadableZeroTyped", Why::Unreadable, "0", "0", LimitPair{0, 0}},
    // A field left blank or holding no digit is as empty as one not touched.
    {"UnreadableThenReadableSoldiersBlank",
     Why::Unreadable,
     "7",
     " ",
     {},
     ControlId::txtNumSoldiers},
    {"NotFoundThenFoundShipsSpaces", Why::NotFound, "   ", "34", {}},
    {"UnreadableThenReadableShipsNoDigit", Why::Unreadable, "x", "34", {}},
    {"UnreadableThenReadableDigitAmidSpaces", Why::Unreadable, " 7 ", "34", LimitPair{7, 34}},
};

class EmptiedFields : public Unread, public ::testing::WithParamInterface<EmptiedCase> {};

TEST_P(EmptiedFields, AreNoNumberUntilTyped) {
  const EmptiedCase& c = GetParam();
  StartWithAAndB();
  if (c.When == Why::NotFound) {
    AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 0, 0, 1500, /*withRecord=*/false));
  }
  Files.FailOpen = c.When == Why::Unreadable;  // held by another program
  ClickB();
  Files.FailOpen = false;
  EXPECT_EQ(Text(ControlId::lblNumShips), c.When == Why::NotFound ? "(not found)" : "(unreadable)");
  EXPECT_EQ(Text(ControlId::txtNumShips), "");
  // The savegame can be read now, and holds a record.
  AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 300, 400));
  const Snapshot before = TakeSnapshot();
  Type(c.Ships, c.Soldiers);
  const std::size_t boxes = View.Boxes.size();
  const std::size_t journal = View.Journal.size();

  Form->btnSave_Click();

  if (c.Written) {
    EXPECT_EQ(Bytes("Anna", "b.sav"), SaveGameBytes("B", c.Written->first, c.Written->second));
    ASSERT_EQ(View.Boxes.size(), boxes + 1);
    EXPECT_EQ(View.Boxes.back().Icon, MessageIcon::Information);
  } else {
    ExpectFiles(before);
    EXPECT_EQ(Files.OpensFor(platform::OpenMode::ReadWrite), 0);
    const std::string focus = std::string(window::Control(c.Focus).Name);
    EXPECT_EQ(
        JournalFrom(journal),
        (std::vector<std::string>{"beep", "box " + kUnread, "focus " + focus, "pointer default"}));
    ExpectWarning(boxes, "B", "could not be read");
  }
}

INSTANTIATE_TEST_SUITE_P(Window, EmptiedFields, ::testing::ValuesIn(kEmptiedCases),
                         corvanta::test::RowName());

TEST_F(Unread, AFieldThePlayerClearsAfterAGoodReadStillMeansZero) {
  StartWithAAndB();
  Files.FailOpen = true;
  ClickB();
  Files.FailOpen = false;
  Click(ControlId::lstGames, IndexOf(ControlId::lstGames, "A"));
  ASSERT_EQ(Text(ControlId::txtNumShips), "100");
  Type("", "");

  Form->btnSave_Click();

  EXPECT_EQ(Bytes("Anna", "a.sav"), SaveGameBytes("A", 0, 0));
  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Boxes[0].Icon, MessageIcon::Information);
}

// However the read of B ends, A's limits are not left on screen for B, and a Save that
// follows writes nothing the player did not type.
enum class Ending { NoRecord, OpenFails, ReadFails, ExceptionFromTheRead, NeverEnds };

struct EndingCase {
  const char* Name;
  Ending How;
  std::string Label;  // what the limit labels say afterwards
  friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.Name; }
};

const EndingCase kEndingCases[] = {
    {"NoRecord", Ending::NoRecord, "(not found)"},
    {"OpenFails", Ending::OpenFails, "(unreadable)"},
    {"ReadFails", Ending::ReadFails, "(unreadable)"},
    // A fault the platform turns into an exception that leaves the handler.
    {"ExceptionFromTheRead", Ending::ExceptionFromTheRead, "(unreadable)"},
    // A fault the platform catches without ever returning to the handler: the window shows
    // what it showed while the read was under way.
    {"NeverEnds", Ending::NeverEnds, "(reading \u2026)"},
};

class ReadEnding : public Unread, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ReadEnding, LeavesNoOtherSavegamesLimitsAndSaveWritesNothing) {
  const EndingCase& c = GetParam();
  StartWithAAndB();
  if (c.How == Ending::NoRecord) {
    AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 0, 0, 1500, /*withRecord=*/false));
  }
  const Snapshot before = TakeSnapshot();
  Files.FailOpen = c.How == Ending::OpenFails;
  Files.FailReadAt = c.How == Ending::ReadFails;
  std::vector<std::string> midRead;  // labels and fields while B is read
  std::size_t boxesMidRead = 0;
  Files.BeforeRead = [&](std::uint64_t) {
    midRead = {Text(ControlId::lblNumShips), Text(ControlId::lblNumSoldiers),
               Text(ControlId::txtNumShips), Text(ControlId::txtNumSoldiers)};
    if (c.How == Ending::ExceptionFromTheRead) throw std::runtime_error("fault in the read");
    if (c.How == Ending::NeverEnds) {
      // What the player can do while the handler never comes back: press Save.
      Form->btnSave_Click();
      boxesMidRead = View.Boxes.size();
    }
  };

  bool escaped = false;
  try {
    ClickB();
  } catch (const std::runtime_error&) {
    escaped = true;
  }
  Files.BeforeRead = nullptr;
  Files.FailOpen = false;
  Files.FailReadAt = false;
  EXPECT_EQ(escaped, c.How == Ending::ExceptionFromTheRead);

  if (c.How != Ending::OpenFails) {
    EXPECT_EQ(midRead, (std::vector<std::string>{"(reading \u2026)", "(reading \u2026)", "", ""}));
  }
  if (c.How == Ending::NeverEnds) {
    // The truth while B is read: its limits are not known yet, not "could not be read".
    ASSERT_EQ(boxesMidRead, 1u);
    EXPECT_EQ(View.Boxes[0].Text,
              "The limits of the savegame \u00BB B\u00AB are still being read. Nothing was "
              "written.");
    ExpectFiles(before);
    return;
  }
  EXPECT_EQ(View.Text(ControlId::lblGameInfo).rfind("B, b.sav\r\n", 0), 0u);
  EXPECT_EQ(Text(ControlId::lblNumShips), c.Label);
  EXPECT_EQ(Text(ControlId::lblNumSoldiers), c.Label);
  EXPECT_EQ(Text(ControlId::txtNumShips), "");
  EXPECT_EQ(Text(ControlId::txtNumSoldiers), "");
  EXPECT_EQ(View.Pointers.back(), Pointer::Default);

  Form->btnSave_Click();
  ExpectWarning(0, "B", "could not be read");
  ExpectFiles(before);
  ExpectShows("A", 100, 200);
}

INSTANTIATE_TEST_SUITE_P(Window, ReadEnding, ::testing::ValuesIn(kEndingCases),
                         corvanta::test::RowName());

// A click on B that the window takes while it reads the large savegame A, whose record lies
// in its third chunk; each read takes 60 ms on the test's clock, so pending events run after
// the second.
enum class Busy { Selecting, Saving };

struct MidReadCase {
  const char* Name;
  Busy What;
  friend void PrintTo(const MidReadCase& c, std::ostream* os) { *os << c.Name; }
};

const MidReadCase kMidReadCases[] = {
    {"WhileSelecting", Busy::Selecting},
    {"WhileSaving", Busy::Saving},
};

class MidRead : public WindowTest, public ::testing::WithParamInterface<MidReadCase> {};

TEST_P(MidRead, AClickOnAnotherSavegameKeepsItsLimitsOnScreen) {
  using namespace std::chrono_literals;
  constexpr std::uint64_t kChunk = savegame::kReadChunk;
  const auto bigA = [](std::int16_t ships, std::int16_t soldiers) {
    return SaveGameBytes({.Name = "A",
                          .Ships = ships,
                          .Soldiers = soldiers,
                          .Size = 3 * kChunk,
                          .TagAt = 2 * kChunk + 500});
  };
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", bigA(100, 200));
  AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 300, 400));
  std::chrono::steady_clock::time_point now{};
  Clock = [&] { return now; };
  Files.BeforeRead = [&](std::uint64_t) { now += 60ms; };
  ASSERT_TRUE(Start());
  ASSERT_EQ(Text(ControlId::lblNumShips), "(defined: 100)");

  std::size_t readsOfA = 0;
  const std::size_t readsBefore = Files.ReadOffsets.size();
  View.Pending.push_back([&] {
    readsOfA = Files.ReadOffsets.size() - readsBefore;
    Click(ControlId::lstGames, IndexOf(ControlId::lstGames, "B"));
  });
  if (GetParam().What == Busy::Selecting) {
    Click(ControlId::lstGames, IndexOf(ControlId::lstGames, "A"));
  } else {
    Type("12", "34");
    Form->btnSave_Click();
  }

  EXPECT_EQ(readsOfA, 2u);  // the click came between A's second and third chunk
  EXPECT_EQ(View.ListSelected(ControlId::lstGames), IndexOf(ControlId::lstGames, "B"));
  EXPECT_EQ(View.Text(ControlId::lblGameInfo).rfind("B, b.sav\r\n", 0), 0u);
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 300)");
  EXPECT_EQ(Text(ControlId::lblNumSoldiers), "(defined: 400)");
  EXPECT_EQ(Text(ControlId::txtNumShips), "300");
  EXPECT_EQ(Text(ControlId::txtNumSoldiers), "400");
  EXPECT_EQ(View.Pointers.back(), Pointer::Default);
  EXPECT_EQ(Bytes("Anna", "b.sav"), SaveGameBytes("B", 300, 400));
  if (GetParam().What == Busy::Saving) {
    EXPECT_EQ(Bytes("Anna", "a.sav"), bigA(12, 34));
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_EQ(View.Boxes[0].Text, "Number of ships and/or soldiers tweaked for \u00BB A\u00AB...");
  } else {
    EXPECT_EQ(Bytes("Anna", "a.sav"), bigA(100, 200));
    EXPECT_TRUE(View.Boxes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Window, MidRead, ::testing::ValuesIn(kMidReadCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::test
