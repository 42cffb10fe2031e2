// What every window view must do for the window logic, whichever toolkit draws it: one table of
// checks, run against the in-memory window the logic's tests use (tests/window) and against the
// Qt and the Win32 window (tests/gui). Each test program hands the table a driver of its own,
// which makes the window and does to it what a user does.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "window/WindowView.h"

namespace corvanta::window {

inline void PrintTo(const MenuItem& item, std::ostream* os) {
  *os << (item.Enabled ? "[" : "[greyed ") << item.Text << "]";
}

}  // namespace corvanta::window

namespace corvanta::test {

// Takes a window's events in place of the logic and records which were reported, in order, by
// the handler's name ("lstGames_Click").
class EventLog final : public window::IWindowEvents {
 public:
  // Runs OnLoad, with the window still hidden; then answers Outcome.
  window::LoadOutcome Form_Load() override;
  // Resizes come with every showing and state change; no row is about them.
  void Form_Resize() override {}
  void Form_Shown() override {}
  void lstProfiles_Click() override { Reported.push_back("lstProfiles_Click"); }
  void lstGames_Click() override { Reported.push_back("lstGames_Click"); }
  // Recorded, then OnContextMenu runs.
  void lstGames_ContextMenu() override;
  void btnSave_Click() override { Reported.push_back("btnSave_Click"); }
  void btnDone_Click() override { Reported.push_back("btnDone_Click"); }
  void lblCR_Click() override { Reported.push_back("lblCR_Click"); }
  // Recorded, then OnUnload runs.
  void Form_Unload() override {
    Reported.push_back("Form_Unload");
    if (OnUnload) OnUnload();
  }

  std::vector<std::string> Reported;
  std::function<void()> OnLoad;
  std::function<void()> OnContextMenu;
  std::function<void()> OnUnload;
  window::LoadOutcome Outcome = window::LoadOutcome::Show;
};

// A message box as the user saw it before closing it with OK.
struct SeenBox {
  std::string Text;
  std::string Title;
  window::MessageIcon Icon;
  bool OverWindow;  // owned by the program's window; else standing on its own
  friend bool operator==(const SeenBox&, const SeenBox&) = default;
};

// One frontend's window under the table, and a user's hands on it.
class ViewDriver {
 public:
  virtual ~ViewDriver() = default;

  // The window; made with the driver, not yet started.
  virtual window::IWindowView& View() = 0;
  // Starts the window as the program does, reporting to `events`: Form_Load with the window
  // hidden, then shown. False when it was not shown.
  virtual bool Start(window::IWindowEvents& events) = 0;
  // Whether the window is on the screen.
  virtual bool Shown() = 0;

  // The user selects the list's item with the mouse.
  virtual void UserSelects(window::ControlId list, int index) = 0;
  // The user clicks into the edit field and types `text` over what it holds.
  virtual void UserTypes(window::ControlId field, const std::string& text) = 0;
  // The user presses Enter while the control has the keyboard focus.
  virtual void UserPressesEnter(window::ControlId focus) = 0;

  // The user asks for the list's context menu: a right click on item `index`, or with -1 the
  // context-menu key with the list focused.
  virtual void UserOpensContextMenu(window::ControlId list, int index) = 0;
  // What the user does in each context menu that comes up from now on: choose item `index`,
  // or close it without a choice with -1.
  virtual void UserWillChoose(int index) = 0;
  // The user closes the window with its title bar's close button.
  virtual void UserClosesWindow() = 0;
  // Every context menu shown so far, in order, as the user saw its items.
  virtual std::vector<std::vector<window::MenuItem>> Menus() = 0;

  // The window's control that has the keyboard focus; none when no control of it has.
  virtual std::optional<window::ControlId> Focused() = 0;
  // A label's or edit field's text as the control draws it: what markup or access-key
  // characters would make of it.
  virtual std::string ShownText(window::ControlId id) = 0;
  // Every message box shown so far, in order; each one was closed with OK as it came up.
  virtual std::vector<SeenBox> Boxes() = 0;
  // The pointer shown over the window and every control of it; none when they differ.
  virtual std::optional<window::Pointer> PointerShown() = 0;
};

struct ContractRow {
  const char* Name;
  // Gets the driver with its window made but not started, and the events that window is to
  // report to; the row starts it.
  void (*Check)(ViewDriver& driver, EventLog& events);
  friend void PrintTo(const ContractRow& row, std::ostream* os) { *os << row.Name; }
};

// The table; each frontend's test program runs every row on a window of its own.
const std::vector<ContractRow>& ViewContract();

}  // namespace corvanta::test
