// Selections made while a savegame is read: one read at a time, the newest selection read next,
// never a read started inside another one's event processing.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

using namespace std::chrono_literals;
using window::ControlId;

constexpr std::uint64_t kChunk = savegame::kReadChunk;

// Two large savegames whose records lie in their third chunk; each read takes 60 ms on the
// test's clock, so pending events run between the chunks of a read.
class Busy : public WindowTest {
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

}  // namespace
}  // namespace corvanta::test
