// The two directions between the window logic and a real window: the control operations the
// logic needs (IWindowView, implemented by the Win32 and Qt frontends and by an in-memory window
// in the tests) and the events a frontend reports (IWindowEvents, implemented by the logic).
#pragma once

#include <string>
#include <vector>

#include "window/Layout.h"

namespace corvanta::window {

enum class MessageIcon { Exclamation, Information, Critical };
enum class LoadOutcome { Show, Quit };
enum class Pointer { Default, Hourglass };

// One command of a context menu; a disabled one is shown greyed and cannot be chosen.
struct MenuItem {
  std::string Text;
  bool Enabled = true;
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

class IWindowView {
 public:
  virtual ~IWindowView() = default;

  // Label caption or edit-field text, shown literally ("&" is drawn as "&"). An edit field
  // keeps only its first Window().EditMaxChars characters.
  virtual std::string Text(ControlId id) = 0;
  virtual void SetText(ControlId id, const std::string& text) = 0;
  // Moves the keyboard focus into the control.
  virtual void SetFocus(ControlId id) = 0;

  // List boxes. After ListClear nothing is selected; the selected index is -1 for none.
  virtual void ListClear(ControlId list) = 0;
  // Replaces every item with `items`, in order, as one change of the list: drawn once, not
  // once per item, however many there are. Nothing is selected afterwards.
  virtual void ListFill(ControlId list, const std::vector<std::string>& items) = 0;
  virtual int ListCount(ControlId list) = 0;
  virtual std::string ListItem(ControlId list, int index) = 0;
  virtual int ListSelected(ControlId list) = 0;
  // Selects the item WITHOUT running the click handler: the logic runs it itself, so that it
  // runs exactly once. A frontend must not report this change as a user's click.
  virtual void ListSetSelected(ControlId list, int index) = 0;

  virtual void SetCaption(const std::string& caption) = 0;
  // The window's state as the caption's flag: non-zero while minimized.
  virtual int WindowStateFlag() = 0;
  virtual void SetPointer(Pointer pointer) = 0;
  // Runs the handlers of queued events to their end, once.
  virtual void ProcessPendingEvents() = 0;
  virtual void CloseWindow() = 0;

  // Modal: a pop-up menu of `items` where the user asked for it over `list` (at the pointer
  // after a right click, beside the selected item after the context-menu key or Shift+F10).
  // Returns once it closed: the index of the item chosen, -1 when none was.
  virtual int ShowContextMenu(ControlId list, const std::vector<MenuItem>& items) = 0;

  // Modal, one OK button; returns when the user closed it.
  virtual void MessageBox(const std::string& text, const std::string& title, MessageIcon icon) = 0;
  virtual void Beep() = 0;
};

// The window logic's handlers, which a frontend calls once for each event of its window.
class IWindowEvents {
 public:
  virtual ~IWindowEvents() = default;

  // Before the window is first shown. Quit: the user was told and the program must end
  // without showing the window.
  virtual LoadOutcome Form_Load() = 0;
  // Every change of the window's size or state, and its first showing.
  virtual void Form_Resize() = 0;
  // Once, right after the window was first shown by Start: what may take long starts here, so
  // that the window is up before it.
  virtual void Form_Shown() = 0;
  // Both lists: a selection the user changed; not one the logic made, nor a click on the item
  // already selected.
  virtual void lstProfiles_Click() = 0;
  virtual void lstGames_Click() = 0;
  // The user asked for the savegame list's context menu: with a right click on an item, which
  // is selected first as a click selects it (reported as lstGames_Click when that changed the
  // selection), or with the context-menu key or Shift+F10 for the selected item.
  virtual void lstGames_ContextMenu() = 0;
  virtual void btnSave_Click() = 0;
  virtual void btnDone_Click() = 0;
  virtual void lblCR_Click() = 0;
  // The window is being closed, by Done or its title bar: work under way must end at once.
  virtual void Form_Unload() = 0;
};

}  // namespace corvanta::window
