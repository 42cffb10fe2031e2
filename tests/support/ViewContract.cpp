#include "support/ViewContract.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "window/Layout.h"

namespace corvanta::test {

using window::ControlId;
using window::ControlKind;
using window::IWindowView;
using window::MessageIcon;
using window::Pointer;

window::LoadOutcome EventLog::Form_Load() {
  if (OnLoad) OnLoad();
  return Outcome;
}

void EventLog::lstGames_ContextMenu() {
  Reported.push_back("lstGames_ContextMenu");
  if (OnContextMenu) OnContextMenu();
}

namespace {

constexpr ControlId kLists[] = {ControlId::lstProfiles, ControlId::lstGames};
constexpr ControlId kFields[] = {ControlId::txtNumShips, ControlId::txtNumSoldiers};

std::string NameOf(ControlId id) {
  return std::string(window::Control(id).Name);
}

std::string ClickOf(ControlId list) {
  return NameOf(list) + "_Click";
}

// Starts the window; false, with the test failed, when it was not shown.
bool Started(ViewDriver& driver, EventLog& events) {
  if (!driver.Start(events)) {
    ADD_FAILURE() << "the window was not shown";
    return false;
  }
  EXPECT_TRUE(driver.Shown());
  return true;
}

std::vector<std::string> Items(IWindowView& view, ControlId list) {
  std::vector<std::string> items;
  for (int i = 0; i < view.ListCount(list); ++i) items.push_back(view.ListItem(list, i));
  return items;
}

void AProgramsSelectionReportsNoClick(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  IWindowView& view = driver.View();
  for (const ControlId list : kLists) {
    SCOPED_TRACE(NameOf(list));
    view.ListFill(list, {"Alpha", "Beta", "Gamma"});
    view.ListSetSelected(list, 2);
    view.ListSetSelected(list, 0);
    view.ProcessPendingEvents();
    EXPECT_EQ(view.ListSelected(list), 0);
  }
  EXPECT_EQ(events.Reported, std::vector<std::string>{});
}

void AUsersSelectionReportsOneClickUnlessTheItemWasSelected(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  IWindowView& view = driver.View();
  std::vector<std::string> expected;
  for (const ControlId list : kLists) {
    SCOPED_TRACE(NameOf(list));
    view.ListFill(list, {"Alpha", "Beta", "Gamma"});
    driver.UserSelects(list, 1);
    expected.push_back(ClickOf(list));
    EXPECT_EQ(view.ListSelected(list), 1);
    driver.UserSelects(list, 1);  // the item the user selected
    view.ListSetSelected(list, 2);
    driver.UserSelects(list, 2);  // the item the program selected
    EXPECT_EQ(view.ListSelected(list), 2);
    driver.UserSelects(list, 0);
    expected.push_back(ClickOf(list));
    EXPECT_EQ(view.ListSelected(list), 0);
  }
  EXPECT_EQ(events.Reported, expected);
}

void FillingAListSelectsNothingAndReportsNothing(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  IWindowView& view = driver.View();
  std::vector<std::string> expected;
  for (const ControlId list : kLists) {
    SCOPED_TRACE(NameOf(list));
    view.ListFill(list, {"Alpha", "Beta"});
    driver.UserSelects(list, 1);
    expected.push_back(ClickOf(list));
    view.ListFill(list, {"Gamma", "Delta", "Epsilon"});
    view.ProcessPendingEvents();
    EXPECT_EQ(Items(view, list), (std::vector<std::string>{"Gamma", "Delta", "Epsilon"}));
    EXPECT_EQ(view.ListSelected(list), -1);
    // The list forgot the old selection: the same row picked again is a change.
    driver.UserSelects(list, 1);
    expected.push_back(ClickOf(list));
    EXPECT_EQ(view.ListSelected(list), 1);
  }
  EXPECT_EQ(events.Reported, expected);
}

void ClearingAListLeavesNothingSelected(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  IWindowView& view = driver.View();
  std::vector<std::string> expected;
  for (const ControlId list : kLists) {
    SCOPED_TRACE(NameOf(list));
    view.ListFill(list, {"Alpha", "Beta"});
    view.ListSetSelected(list, 1);
    view.ListClear(list);
    view.ProcessPendingEvents();
    EXPECT_EQ(view.ListCount(list), 0);
    EXPECT_EQ(view.ListSelected(list), -1);
    view.ListFill(list, {"Gamma", "Delta"});
    driver.UserSelects(list, 1);
    expected.push_back(ClickOf(list));
  }
  EXPECT_EQ(events.Reported, expected);
}

void AnEditFieldHoldsItsFirstFourCharacters(ViewDriver& driver, EventLog& events) {
  ASSERT_EQ(window::Window().EditMaxChars, 4);
  struct Case {
    bool Typed;  // else set by the program
    std::string Text, Held;
  };
  const std::vector<Case> cases = {
      {false, "12345", "1234"},
      {false, "-1000", "-100"},
      {false, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
      {false, "7", "7"},
      {false, "", ""},
      {true, "98765", "9876"},
      {true,
       "\xC3\xA4"
       "bcde",
       "\xC3\xA4"
       "bcd"},
      {true, "12", "12"},
  };
  if (!Started(driver, events)) return;
  IWindowView& view = driver.View();
  for (const ControlId field : kFields) {
    for (const Case& c : cases) {
      SCOPED_TRACE(NameOf(field) + (c.Typed ? " typed " : " set ") + c.Text);
      if (c.Typed) {
        driver.UserTypes(field, c.Text);
      } else {
        view.SetText(field, c.Text);
      }
      EXPECT_EQ(view.Text(field), c.Held);
      EXPECT_EQ(driver.ShownText(field), c.Held);
    }
  }
}

void ALabelShowsItsTextLiterally(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  IWindowView& view = driver.View();
  // Savegame and folder names are shown as they are: no access keys, no markup.
  const std::string text = "C:\\Spiele & Co\\<b>\xE2\x82\xAC</b> &&x \xC3\xA4\\";
  for (const window::ControlSpec& shape : window::Controls()) {
    if (shape.Kind != ControlKind::Label) continue;
    SCOPED_TRACE(std::string(shape.Name));
    view.SetText(shape.Id, text);
    EXPECT_EQ(view.Text(shape.Id), text);
    EXPECT_EQ(driver.ShownText(shape.Id), text);
  }
}

void AMessageBoxStandsAloneUntilTheWindowIsShownThenOverIt(ViewDriver& driver, EventLog& events) {
  IWindowView& view = driver.View();
  events.OnLoad = [&] { view.MessageBox("Before", "Corvanta v1.00", MessageIcon::Critical); };
  if (!Started(driver, events)) return;
  view.MessageBox("Invalid number", "Corvanta v1.00", MessageIcon::Exclamation);
  view.MessageBox("Tweaked", "Corvanta v1.00", MessageIcon::Information);
  EXPECT_EQ(
      driver.Boxes(),
      (std::vector<SeenBox>{{"Before", "Corvanta v1.00", MessageIcon::Critical, false},
                            {"Invalid number", "Corvanta v1.00", MessageIcon::Exclamation, true},
                            {"Tweaked", "Corvanta v1.00", MessageIcon::Information, true}}));
}

void ALoadThatEndsTheProgramNeverShowsTheWindow(ViewDriver& driver, EventLog& events) {
  IWindowView& view = driver.View();
  events.Outcome = window::LoadOutcome::Quit;
  events.OnLoad = [&] { view.MessageBox("Sorry", "Corvanta v1.00", MessageIcon::Critical); };
  EXPECT_FALSE(driver.Start(events));
  EXPECT_FALSE(driver.Shown());
  EXPECT_EQ(driver.Boxes(),
            (std::vector<SeenBox>{{"Sorry", "Corvanta v1.00", MessageIcon::Critical, false}}));
  EXPECT_EQ(events.Reported, std::vector<std::string>{});
}

void TheHourglassIsAPropertyNotACount(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  IWindowView& view = driver.View();
  EXPECT_EQ(driver.PointerShown(), Pointer::Default);
  view.SetPointer(Pointer::Hourglass);
  view.ProcessPendingEvents();
  EXPECT_EQ(driver.PointerShown(), Pointer::Hourglass);
  view.SetPointer(Pointer::Hourglass);
  EXPECT_EQ(driver.PointerShown(), Pointer::Hourglass);
  // Set twice, reset once: gone.
  view.SetPointer(Pointer::Default);
  view.ProcessPendingEvents();
  EXPECT_EQ(driver.PointerShown(), Pointer::Default);
  view.SetPointer(Pointer::Default);
  EXPECT_EQ(driver.PointerShown(), Pointer::Default);
  view.SetPointer(Pointer::Hourglass);
  EXPECT_EQ(driver.PointerShown(), Pointer::Hourglass);
  view.SetPointer(Pointer::Default);
  EXPECT_EQ(driver.PointerShown(), Pointer::Default);
}

void SetFocusMovesTheKeyboardFocus(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  EXPECT_EQ(driver.Focused(), window::Window().DefaultButton);
  for (const ControlId id : {ControlId::txtNumSoldiers, ControlId::lstGames, ControlId::btnSave,
                             ControlId::txtNumShips, ControlId::lstProfiles, ControlId::btnDone}) {
    driver.View().SetFocus(id);
    EXPECT_EQ(driver.Focused(), id) << NameOf(id);
  }
}

// Numbers just typed are saved, never lost to the window closing.
void EnterPressesSaveInAnEditFieldAndElsewhereDone(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  IWindowView& view = driver.View();
  for (const ControlId list : kLists) {
    view.ListFill(list, {"Alpha", "Beta"});
    view.ListSetSelected(list, 0);
  }
  struct Case {
    ControlId Focus;
    const char* Pressed;
  };
  for (const Case& c : std::vector<Case>{{ControlId::txtNumShips, "btnSave_Click"},
                                         {ControlId::lstGames, "btnDone_Click"},
                                         {ControlId::txtNumSoldiers, "btnSave_Click"},
                                         {ControlId::lstProfiles, "btnDone_Click"},
                                         {ControlId::btnSave, "btnSave_Click"},
                                         {ControlId::btnDone, "btnDone_Click"}}) {
    const std::size_t before = events.Reported.size();
    driver.UserPressesEnter(c.Focus);
    EXPECT_EQ(
        std::vector<std::string>(events.Reported.begin() + static_cast<std::ptrdiff_t>(before),
                                 events.Reported.end()),
        std::vector<std::string>{c.Pressed})
        << "Enter in " << NameOf(c.Focus);
  }
}

// A right click selects the item under the pointer first, as a click would; the menu key opens
// the menu of the item already selected. Either way the menu shows exactly the items asked for
// and answers the one the user chose.
void AContextMenuShowsItsItemsAndAnswersTheChoice(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  IWindowView& view = driver.View();
  view.ListFill(ControlId::lstGames, {"Alpha", "Beta", "Gamma"});
  view.ListSetSelected(ControlId::lstGames, 0);
  const std::vector<window::MenuItem> items = {
      {"Restore the limits before Corvanta (25 ships, 150 soldiers)", true},
      {"Restore the limits before Corvanta (the game has saved this savegame since)", false},
      {"Third Ã¤", true}};
  std::vector<int> answers;
  events.OnContextMenu = [&] {
    answers.push_back(view.ShowContextMenu(ControlId::lstGames, items));
  };

  driver.UserWillChoose(2);
  driver.UserOpensContextMenu(ControlId::lstGames, 1);
  EXPECT_EQ(view.ListSelected(ControlId::lstGames), 1);
  driver.UserWillChoose(-1);
  driver.UserOpensContextMenu(ControlId::lstGames, -1);
  EXPECT_EQ(view.ListSelected(ControlId::lstGames), 1);
  driver.UserWillChoose(0);
  driver.UserOpensContextMenu(ControlId::lstGames, 1);  // the item already selected

  EXPECT_EQ(events.Reported,
            (std::vector<std::string>{"lstGames_Click", "lstGames_ContextMenu",
                                      "lstGames_ContextMenu", "lstGames_ContextMenu"}));
  EXPECT_EQ(answers, (std::vector<int>{2, -1, 0}));
  EXPECT_EQ(driver.Menus(), (std::vector<std::vector<window::MenuItem>>{items, items, items}));
}

// The title bar's close tells the logic before the window goes, so that a read or save under
// way can stop instead of running on without a window.
void ClosingTheWindowReportsUnloadFirst(ViewDriver& driver, EventLog& events) {
  if (!Started(driver, events)) return;
  bool shownAtUnload = false;
  events.OnUnload = [&] { shownAtUnload = driver.Shown(); };

  driver.UserClosesWindow();

  EXPECT_EQ(events.Reported, std::vector<std::string>{"Form_Unload"});
  EXPECT_TRUE(shownAtUnload);
  EXPECT_FALSE(driver.Shown());
}

}  // namespace

const std::vector<ContractRow>& ViewContract() {
  static const std::vector<ContractRow> rows = {
      {"AProgramsSelectionReportsNoClick", AProgramsSelectionReportsNoClick},
      {"AUsersSelectionReportsOneClickUnlessTheItemWasSelected",
       AUsersSelectionReportsOneClickUnlessTheItemWasSelected},
      {"FillingAListSelectsNothingAndReportsNothing", FillingAListSelectsNothingAndReportsNothing},
      {"ClearingAListLeavesNothingSelected", ClearingAListLeavesNothingSelected},
      {"AnEditFieldHoldsItsFirstFourCharacters", AnEditFieldHoldsItsFirstFourCharacters},
      {"ALabelShowsItsTextLiterally", ALabelShowsItsTextLiterally},
      {"AMessageBoxStandsAloneUntilTheWindowIsShownThenOverIt",
       AMessageBoxStandsAloneUntilTheWindowIsShownThenOverIt},
      {"ALoadThatEndsTheProgramNeverShowsTheWindow", ALoadThatEndsTheProgramNeverShowsTheWindow},
      {"TheHourglassIsAPropertyNotACount", TheHourglassIsAPropertyNotACount},
      {"SetFocusMovesTheKeyboardFocus", SetFocusMovesTheKeyboardFocus},
      {"EnterPressesSaveInAnEditFieldAndElsewhereDone",
       EnterPressesSaveInAnEditFieldAndElsewhereDone},
      {"AContextMenuShowsItsItemsAndAnswersTheChoice",
       AContextMenuShowsItsItemsAndAnswersTheChoice},
      {"ClosingTheWindowReportsUnloadFirst", ClosingTheWindowReportsUnloadFirst},
  };
  return rows;
}

}  // namespace corvanta::test
