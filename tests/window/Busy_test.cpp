// Selections made while a savegame is read: one read at a time, the newest selection read next,
// never a read started inside another one's event processing.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/RowName.h"
#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

using namespace std::chrono_literals;
using window::ControlId;

constexpr std::uint64_t kChunk = savegame::kReadChunk;

// Two large savegames whose records lie in their third chunk; each read takes 60 ms on the
// test's clock, so pending events run between the chunks of a read.
class Busy : public WindowTest {
 public:
  // What a row of the busy table does as the player.
  using WindowTest::Click;
  using WindowTest::Form;
  using WindowTest::IndexOf;
  using WindowTest::Type;

 protected:
  static std::vector<std::uint8_t> Big(const std::string& name, std::int16_t ships,
                                       std::int16_t soldiers) {
    return SaveGameBytes({.Name = name,
                          .Ships = ships,
                          .Soldiers = soldiers,
                          .Size = 3 * kChunk,
                          .TagAt = 2 * kChunk + 500});
  }
  void SetUp() override {
    AddProfile("Anna");
    AddSaveGame("Anna", "a.sav", Big("A", 100, 200));
    AddSaveGame("Anna", "b.sav", Big("B", 300, 400));
    Clock = [this] { return Now; };
    Files.BeforeRead = [this](std::uint64_t) {
      Now += 60ms;
      MostOpen = std::max(MostOpen, Files.OpenFiles());
      if (InEvent > 0) ++ReadsInsideEvents;
    };
    ASSERT_TRUE(Start());
    ASSERT_EQ(Text(ControlId::lblNumShips), "(defined: 100)");
  }
  // A click that the window takes while it processes pending events.
  void ClickFromEvents(int index) {
    ++InEvent;
    Click(ControlId::lstGames, index);
    --InEvent;
  }

  std::chrono::steady_clock::time_point Now{};
  int MostOpen = 0;           // savegames open at once, at any read
  int InEvent = 0;            // clicks from pending events under way
  int ReadsInsideEvents = 0;  // reads made inside such a click
};

TEST_F(Busy, TenThousandSelectionsDuringReadsReadOneSavegameAtATime) {
  const int a = IndexOf(ControlId::lstGames, "A");
  const int b = IndexOf(ControlId::lstGames, "B");
  constexpr int kClicks = 10000;
  constexpr int kPerBurst = 100;
  int clicks = 0;
  // Each time the window runs pending events, a burst of clicks alternating between A and B
  // has arrived; the last click of all is on B.
  std::function<void()> burst = [&] {
    for (int i = 0; i < kPerBurst && clicks < kClicks; ++i, ++clicks) {
      ClickFromEvents(clicks % 2 == 0 ? a : b);
    }
    if (clicks < kClicks) View.Pending.push_back(burst);
  };
  View.Pending.push_back(burst);
  const int opensBefore = Files.Opens;

  Click(ControlId::lstGames, b);

  EXPECT_EQ(clicks, kClicks);
  EXPECT_EQ(MostOpen, 1);
  EXPECT_EQ(ReadsInsideEvents, 0);
  // A superseded read stops at its next chunk: about one read per burst, not one per click.
  EXPECT_LE(Files.Opens - opensBefore, kClicks / kPerBurst + 2);
  EXPECT_EQ(View.ListSelected(ControlId::lstGames), b);
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 300)");
  EXPECT_EQ(Text(ControlId::lblNumSoldiers), "(defined: 400)");
  EXPECT_EQ(Text(ControlId::txtNumShips), "300");
  EXPECT_EQ(Text(ControlId::txtNumSoldiers), "400");
  EXPECT_EQ(View.Pointers.back(), window::Pointer::Default);
  EXPECT_EQ(Bytes("Anna", "a.sav"), Big("A", 100, 200));
  EXPECT_EQ(Bytes("Anna", "b.sav"), Big("B", 300, 400));
}

TEST_F(Busy, ASupersededReadStopsAtItsNextChunk) {
  const int a = IndexOf(ControlId::lstGames, "A");
  const int b = IndexOf(ControlId::lstGames, "B");
  std::size_t before = Files.ReadOffsets.size();
  Click(ControlId::lstGames, b);
  const std::size_t wholeRead = Files.ReadOffsets.size() - before;
  ASSERT_GE(wholeRead, 3u);
  View.Pending.push_back([&] { ClickFromEvents(b); });
  before = Files.ReadOffsets.size();

  Click(ControlId::lstGames, a);

  // B read whole once more, and of A only what came before the click: never up to its record.
  const std::size_t reads = Files.ReadOffsets.size() - before;
  EXPECT_GT(reads, wholeRead);
  EXPECT_LT(reads, 2 * wholeRead);
  EXPECT_EQ(ReadsInsideEvents, 0);
  EXPECT_EQ(MostOpen, 1);
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 300)");
  EXPECT_EQ(Text(ControlId::txtNumSoldiers), "400");
}

// One row per event that comes in while a read or a save runs: what the player did before, what
// came in from pending events at the first chunk, and what must be on screen and on disk after.
struct BusyCase {
  const char* Name;
  // Runs with A shown; ends with the handler that starts the read or save under way.
  std::function<void(Busy&)> Start;
  // Comes in at the first chunk of that read or save.
  std::function<void(Busy&)> During;
  std::pair<std::int16_t, std::int16_t> AHolds;  // A's limits on disk afterwards
  const char* Box;                               // in the one box shown; none when empty
  std::pair<const char*, const char*> Fields;    // the two fields afterwards
  friend void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.Name; }
};

void SelectB(Busy& t) {
  t.Click(ControlId::lstGames, t.IndexOf(ControlId::lstGames, "B"));
}
void SaveTyped(Busy& t, const char* ships, const char* soldiers) {
  t.Type(ships, soldiers);
  t.Form->btnSave_Click();
}

const BusyCase kBusyCases[] = {
    {"SaveBeforeTheLimitsAreShownWritesNothing",
     [](Busy& t) { t.Click(ControlId::lstGames, t.IndexOf(ControlId::lstGames, "B")); },
     [](Busy& t) { SaveTyped(t, "7", "8"); },
     {100, 200},
     "are still being read",
     {"7", "8"}},
    {"TheLastOfTwoSavesWins",
     [](Busy& t) { SaveTyped(t, "81", "82"); },
     [](Busy& t) { SaveTyped(t, "83", "84"); },
     {83, 84},
     "tweaked",
     {"83", "84"}},
    {"NumbersTypedDuringTheReadAreKept",
     SelectB,
     [](Busy& t) { t.Type("5", std::nullopt); },
     {100, 200},
     "",
     {"5", "400"}},
    {"DoneDuringTheReadStopsIt",
     SelectB,
     [](Busy& t) { t.Form->btnDone_Click(); },
     {100, 200},
     "",
     {"", ""}},
    {"ClosingDuringASaveWritesNothing",
     [](Busy& t) { SaveTyped(t, "9", "10"); },
     [](Busy& t) { t.Form->Form_Unload(); },
     {100, 200},
     "",
     {"9", "10"}},
    {"ASelectionDuringASaveIsReadAfterIt",
     [](Busy& t) { SaveTyped(t, "11", "12"); },
     SelectB,
     {11, 12},
     "tweaked",
     {"300", "400"}},
};

class BusyTable : public Busy, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyTable, EachEventDoesWhatThePlayerMeant) {
  const BusyCase& c = GetParam();
  ASSERT_EQ(SelectedText(ControlId::lstGames), "A");
  bool came = false;
  View.Pending.push_back([&] {
    ++InEvent;
    came = true;
    c.During(*this);
    --InEvent;
  });
  const auto bBefore = Bytes("Anna", "b.sav");

  c.Start(*this);

  ASSERT_TRUE(came);
  EXPECT_EQ(ReadsInsideEvents, 0);
  EXPECT_LE(MostOpen, 1);
  EXPECT_EQ(Bytes("Anna", "a.sav"), Big("A", c.AHolds.first, c.AHolds.second));
  EXPECT_EQ(Bytes("Anna", "b.sav"), bBefore);
  if (*c.Box == '\0') {
    EXPECT_TRUE(View.Boxes.empty()) << View.Boxes.front().Text;
  } else {
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_NE(View.Boxes[0].Text.find(c.Box), std::string::npos) << View.Boxes[0].Text;
  }
  EXPECT_EQ(Text(ControlId::txtNumShips), c.Fields.first);
  EXPECT_EQ(Text(ControlId::txtNumSoldiers), c.Fields.second);
  EXPECT_EQ(View.Pointers.back(), window::Pointer::Default);
}

INSTANTIATE_TEST_SUITE_P(Window, BusyTable, ::testing::ValuesIn(kBusyCases), RowName());

TEST_F(Busy, DoneDuringAReadEndsItAtItsNextChunk) {
  const int b = IndexOf(ControlId::lstGames, "B");
  std::size_t readsAfterDone = 0;
  bool done = false;
  Files.BeforeRead = [&, previous = Files.BeforeRead](std::uint64_t offset) {
    previous(offset);
    if (done) ++readsAfterDone;
  };
  View.Pending.push_back([&] {
    Form->btnDone_Click();
    done = true;
  });

  Click(ControlId::lstGames, b);

  EXPECT_TRUE(View.Closed);
  EXPECT_EQ(readsAfterDone, 0u);
  EXPECT_NE(Text(ControlId::lblNumShips), "(defined: 300)");
}

// B is 3 MiB and its record lies in its third chunk: the read has taken longer than a moment
// after two chunks, when it has 2 MiB of B behind it.
TEST_F(Busy, ALongReadSaysHowFarItHasCome) {
  std::vector<std::pair<std::string, std::string>> shown;
  Files.BeforeRead = [&, previous = Files.BeforeRead](std::uint64_t offset) {
    previous(offset);
    shown.emplace_back(Text(ControlId::lblNumShips), Text(ControlId::lblNumSoldiers));
  };

  Click(ControlId::lstGames, IndexOf(ControlId::lstGames, "B"));

  const std::pair<std::string, std::string> reading{"(reading \u2026)", "(reading \u2026)"};
  const std::pair<std::string, std::string> twoThirds{"(66% read)", "(66% read)"};
  EXPECT_EQ(shown, (std::vector{reading, reading, twoThirds}));
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 300)");
}

TEST_F(Busy, TheWindowIsUpBeforeTheFirstSavegameIsRead) {
  const std::size_t before = Files.ReadOffsets.size();
  Form = std::make_unique<window::frmCorvanta>(
      View, window::Services{Files, Registry, Settings, Picker, Shell, UndoJournal, Separator,
                             MakerURL, Clock, Environment});

  ASSERT_EQ(Form->Form_Load(), window::LoadOutcome::Show);
  // The scan reads the savegames' headers; nothing of A's limits, which lie two chunks in.
  for (std::size_t i = before; i < Files.ReadOffsets.size(); ++i) {
    EXPECT_LT(Files.ReadOffsets[i], kChunk);
  }
  EXPECT_EQ(Text(ControlId::lblNumShips), "(reading \u2026)");
  EXPECT_EQ(Text(ControlId::txtNumShips), "");

  Form->Form_Shown();
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 100)");
  EXPECT_EQ(Text(ControlId::txtNumSoldiers), "200");
}

}  // namespace
}  // namespace corvanta::test
