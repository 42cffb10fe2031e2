// The savegame list's context menu and Restore, and Save through the undo journal: what the
// menu offers, what reaches the file, and that nothing is written that could not be undone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/RowName.h"
#include "support/ViewContract.h"
#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

using window::ControlId;
using window::MenuItem;
using window::MessageIcon;

constexpr const char* kOffered = "Restore the limits before Corvanta (25 ships, 150 soldiers)";

class Restore : public WindowTest {
 public:
  // The player types the two numbers and presses Save.
  void SaveTyped(const std::string& ships, const std::string& soldiers) {
    Type(ships, soldiers);
    Form->btnSave_Click();
  }
  // The game, or anything else, writes h.sav behind the window's back.
  void Overwrite(const std::vector<std::uint8_t>& bytes) { AddSaveGame("Anna", "h.sav", bytes); }

 protected:
  // One profile with one savegame "Harbour" in h.sav holding 25 ships and 150 soldiers.
  void StartWithHarbour() {
    AddProfile("Anna");
    AddSaveGame("Anna", "h.sav", Original);
    ASSERT_TRUE(Start());
    ASSERT_EQ(View.ListSelected(ControlId::lstGames), 0);
  }
  std::vector<std::uint8_t> File() const { return Bytes("Anna", "h.sav"); }

  // The program started again over the same journal files.
  void Restart() {
    Form.reset();
    Journal.reset();
    Journal = std::make_unique<journal::Journal>(JournalFile, std::string());
    View = {};
    Form = std::make_unique<window::frmCorvanta>(
        View, window::Services{Files, Registry, Settings, Picker, Shell, *Journal, Separator,
                               MakerURL, Clock, Environment});
    ASSERT_EQ(Form->Form_Load(), window::LoadOutcome::Show);
    Form->Form_Shown();
  }
  // A right click on the savegame; the player chooses the menu's first item.
  std::vector<MenuItem> OpenMenuAndChooseFirst() {
    View.OnMenu = [](const std::vector<MenuItem>&) { return 0; };
    const std::size_t before = View.Menus.size();
    Click(ControlId::lstGames, 0);
    Form->lstGames_ContextMenu();
    EXPECT_EQ(View.Menus.size(), before + 1) << "no menu";
    return View.Menus.size() == before + 1 ? View.Menus.back() : std::vector<MenuItem>{};
  }
  std::vector<std::string> JournalLines() const {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : JournalFile.Text.Current) {
      if (c != '\n') {
        line += c;
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    return lines;
  }

  std::vector<std::uint8_t> Original = SaveGameBytes("Harbour", 25, 150);
  // The fixture's own journal is replaced on a restart; this one is used from then on.
  std::unique_ptr<journal::Journal> Journal;
};

struct MenuCase {
  const char* Name;
  // What happened to h.sav after the start, through the window or behind its back.
  std::function<void(Restore&)> Before;
  MenuItem Shown;
  bool Restores;  // choosing the item writes the original bytes back; else nothing is written
};

const MenuCase kMenuCases[] = {
    {"NeverChanged",
     [](Restore&) {},
     {"Restore the limits before Corvanta (Corvanta has not changed this savegame)", false},
     false},
    {"ChangedTwice",
     [](Restore& t) {
       t.SaveTyped("30", "160");
       t.SaveTyped("40", "170");
     },
     {kOffered, true},
     true},
    {"GameSavedSince",
     [](Restore& t) {
       t.SaveTyped("30", "160");
       t.Overwrite(SaveGameBytes("Harbour", 60, 70));
     },
     {"Restore the limits before Corvanta (the game has saved this savegame since)", false},
     false},
    {"ChangedBackByHand",
     [](Restore& t) {
       t.SaveTyped("30", "160");
       t.SaveTyped("25", "150");
     },
     {"Restore the limits before Corvanta (the savegame already holds the limits from before "
      "Corvanta)",
      false},
     false},
    {"RecordGone",
     [](Restore& t) {
       t.SaveTyped("30", "160");
       t.Overwrite(SaveGameBytes("Harbour", 0, 0, 1500, false));
     },
     {"Restore the limits before Corvanta (no limits record can be read from the savegame)", false},
     false},
};

class Menu : public Restore, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(Menu, OffersRestoreOnlyWhileTheRecordHoldsWhatCorvantaWrote) {
  const MenuCase& c = GetParam();
  StartWithHarbour();
  c.Before(*this);
  const auto before = File();
  const std::size_t boxes = View.Boxes.size();

  EXPECT_EQ(OpenMenuAndChooseFirst(), std::vector<MenuItem>{c.Shown});

  if (c.Restores) {
    EXPECT_EQ(File(), Original);
    ASSERT_EQ(View.Boxes.size(), boxes + 1);
    EXPECT_EQ(View.Boxes.back().Text,
              "The limits of \u00BB Harbour\u00AB were restored: 25 ships, 150 soldiers.");
    EXPECT_EQ(View.Boxes.back().Icon, MessageIcon::Information);
    EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 25)");
    EXPECT_EQ(Text(ControlId::lblNumSoldiers), "(defined: 150)");
    EXPECT_EQ(Text(ControlId::txtNumShips), "25");
    EXPECT_EQ(Text(ControlId::txtNumSoldiers), "150");
  } else {
    EXPECT_EQ(File(), before);
    EXPECT_EQ(View.Boxes.size(), boxes);
  }
}

INSTANTIATE_TEST_SUITE_P(Window, Menu, ::testing::ValuesIn(kMenuCases), RowName());

TEST_F(Restore, AfterARestartBringsBackTheBytesFromBeforeTheFirstChange) {
  StartWithHarbour();
  SaveTyped("30", "160");
  SaveTyped("1000", "0");
  ASSERT_NE(File(), Original);
  Restart();

  EXPECT_EQ(OpenMenuAndChooseFirst(), (std::vector<MenuItem>{{kOffered, true}}));
  EXPECT_EQ(File(), Original);

  // The restore is noted like any write, so it too could be taken back; after it there is
  // nothing left to restore.
  const auto lines = JournalLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("\trestore\t"), std::string::npos) << lines[2];
  EXPECT_EQ(OpenMenuAndChooseFirst()[0].Enabled, false);
}

TEST_F(Restore, NamesEveryLimitInDigitsZeroIncluded) {
  Original = SaveGameBytes("Harbour", 0, 1000);
  StartWithHarbour();
  SaveTyped("5", "6");

  EXPECT_EQ(OpenMenuAndChooseFirst(),
            (std::vector<MenuItem>{
                {"Restore the limits before Corvanta (0 ships, 1000 soldiers)", true}}));
  EXPECT_EQ(File(), Original);
  ASSERT_FALSE(View.Boxes.empty());
  EXPECT_EQ(View.Boxes.back().Text,
            "The limits of \u00BB Harbour\u00AB were restored: 0 ships, 1000 soldiers.");
}

TEST_F(Restore, TheGameSavingWhileTheMenuIsOpenStopsTheRestore) {
  StartWithHarbour();
  SaveTyped("30", "160");
  const auto gameSaved = SaveGameBytes("Harbour", 60, 70);
  View.OnMenu = [&](const std::vector<MenuItem>&) {
    Overwrite(gameSaved);
    return 0;
  };
  const std::size_t boxes = View.Boxes.size();
  Form->lstGames_ContextMenu();

  EXPECT_EQ(File(), gameSaved);
  ExpectWarning(boxes, "Harbour",
                "were not restored: the game has saved this savegame since. Nothing was "
                "written.");
}

// A change that cannot be noted cannot be undone, so it is not made.
struct FaultCase {
  const char* Name;
  MemoryJournal::Fault Fault;
  bool Restoring;  // the refused write is a restore; else a save
};

class JournalFault : public Restore, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(JournalFault, WritesNothingAndSaysSo) {
  const FaultCase& c = GetParam();
  StartWithHarbour();
  if (c.Restoring) SaveTyped("30", "160");
  JournalFile.Failing = c.Fault;
  const Snapshot files = TakeSnapshot();
  const std::size_t boxes = View.Boxes.size();

  if (c.Restoring) {
    OpenMenuAndChooseFirst();
  } else {
    SaveTyped("31", "161");
  }

  ExpectFiles(files);
  ExpectWarning(boxes, "Harbour",
                "could not be noted for undo; nothing was written. (No space left on device)");
}

INSTANTIATE_TEST_SUITE_P(
    Window, JournalFault,
    ::testing::Values(FaultCase{"SaveAppendRefused", MemoryJournal::Fault::Refused, false},
                      FaultCase{"SaveFlushFails", MemoryJournal::Fault::FlushFails, false},
                      FaultCase{"RestoreAppendRefused", MemoryJournal::Fault::Refused, true}),
    RowName());

}  // namespace
}  // namespace corvanta::test
