// An in-memory window for the window logic's tests: it keeps every control's text and list
// contents and records what the logic did to it, in order.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "window/WindowView.h"

namespace corvanta::test {

class MemoryWindow final : public window::IWindowView {
 public:
  struct Box {
    std::string Text;
    std::string Title;
    window::MessageIcon Icon;
    bool OverWindow;  // owned by the window, which was shown; else standing on its own
  };

  // Texts start as the layout's design texts, the caption as the layout's caption.
  MemoryWindow();

  // As a real window: from now on the user's actions are reported to `events`. Runs Form_Load
  // with the window hidden; Show: the window is shown with the default button focused, true.
  // The logic's tests mostly leave this out and run the handlers themselves.
  bool Start(window::IWindowEvents& events);

  std::string Text(window::ControlId id) override;
  void SetText(window::ControlId id, const std::string& text) override;
  void SetFocus(window::ControlId id) override;

  void ListClear(window::ControlId list) override;
  void ListFill(window::ControlId list, const std::vector<std::string>& items) override;
  int ListCount(window::ControlId list) override;
  std::string ListItem(window::ControlId list, int index) override;
  int ListSelected(window::ControlId list) override;
  void ListSetSelected(window::ControlId list, int index) override;

  void SetCaption(const std::string& caption) override;
  int WindowStateFlag() override { return StateFlag; }
  void SetPointer(window::Pointer pointer) override;
  void ProcessPendingEvents() override;
  void CloseWindow() override;

  int ShowContextMenu(window::ControlId list, const std::vector<window::MenuItem>& items) override;
  void MessageBox(const std::string& text, const std::string& title,
                  window::MessageIcon icon) override;
  void Beep() override;

  // What a user does: select an item, reported as the list's click once the window was started
  // and the selection changed; press Enter, which presses the focused push button, in an edit
  // field the edit fields' button and elsewhere the default button (reported once started).
  void Select(window::ControlId list, int index);
  // The user asks for the list's context menu: with a right click on item `index`, selected
  // first as Select does, or with -1 by keyboard for the selected item.
  void OpenContextMenu(window::ControlId list, int index);
  // The title bar's close: reported, then the window goes.
  void CloseByTitleBar();
  void PressEnter();

  std::map<window::ControlId, std::string> Texts;
  std::map<window::ControlId, std::vector<std::string>> Lists;
  std::map<window::ControlId, int> Selection;  // absent: -1
  std::string Caption;
  int StateFlag = 0;
  bool Shown = false;

  std::vector<window::ControlId> Focus;   // every SetFocus, in order
  std::vector<window::Pointer> Pointers;  // every SetPointer, in order
  std::vector<Box> Boxes;                 // every message box, in order
  std::vector<std::string> Captions;      // every SetCaption, in order
  std::vector<std::string> TextWrites;    // "<control>=<text>" for every SetText, in order
  int Beeps = 0;
  int EventsProcessed = 0;
  bool Closed = false;

  // One line per call that a user could see or hear, in order: "text lblCnt=7",
  // "select lstGames 0", "clear lstGames", "fill lstGames 7" (the number of items),
  // "pointer hourglass", "events", "beep", "box <text>", "focus txtNumShips",
  // "caption <text>", "close", "menu [<enabled item>] [-<greyed item>]".
  std::vector<std::string> Journal;

  // Queued events: ProcessPendingEvents runs (and removes) each in turn, as a window would
  // run the handlers of events that arrived while a handler was busy.
  std::deque<std::function<void()>> Pending;
  std::vector<std::vector<window::MenuItem>> Menus;  // every context menu shown, in order
  // The user's choice in a context menu: the index of the item, -1 to close it without one.
  // Empty: closed without one.
  std::function<int(const std::vector<window::MenuItem>&)> OnMenu;
  // Runs when a message box is shown, before it "closes" (a user's reaction to it).
  std::function<void(const Box&)> OnBox;

 private:
  window::IWindowEvents* Events_ = nullptr;  // none before Start
};

}  // namespace corvanta::test
