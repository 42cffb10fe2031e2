// The program's one window on Win32: native controls placed from the layout table, events
// passed to the window logic's handlers, and the logic's control operations in return.
#pragma once

#include <windows.h>
// The window logic has an operation of this name; the A/W macro would rename it here only.
#undef MessageBox

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "window/Layout.h"
#include "window/WindowView.h"

namespace corvanta::gui::win32 {

// The room a push button leaves its text beside its frame and padding, in layout pixels.
inline constexpr int kButtonPadding = 8;

// The dialog-item number of a control (GetDlgItem, WM_COMMAND).
constexpr int DialogItemId(window::ControlId id) {
  return 1000 + static_cast<int>(id);
}

class Win32Window final : public window::IWindowView {
 public:
  // Artwork is loaded from `resources` (the program's module). Missing artwork is no error:
  // the window is then drawn in a plain colour. `face` is the font face asked for, the layout's
  // own when empty. Where the system lacks it, the dialog font's face stands in. In any face
  // but the layout's own, a label with a fixed text whose text would not fit its box in the
  // layout's size gets the largest smaller size in which it does.
  explicit Win32Window(HINSTANCE resources, std::wstring face = {});
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window and its controls, hidden. False when the system refused either.
  bool Create();
  // From now on the window reports its events to `events` (never from the destructor, so the
  // logic may go first). Runs Form_Load with the window still hidden. Show: the window is shown
  // centred in the normal state with the layout's default button focused, and Form_Resize has
  // run; true. Quit: the window is destroyed without ever being shown; false.
  bool Start(window::IWindowEvents& events);
  // Dispatches messages until the window has been closed; the quit code.
  int Run();

  // Null once the window has been destroyed.
  HWND Handle() const { return Hwnd_; }
  HWND Control(window::ControlId id) const { return Controls_[Index(id)]; }
  // Whether Show() has run: what was put into the window before then was never on screen.
  bool Shown() const { return Shown_; }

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
  int WindowStateFlag() override;
  void SetPointer(window::Pointer pointer) override;
  void ProcessPendingEvents() override;
  void CloseWindow() override;
  int ShowContextMenu(window::ControlId list, const std::vector<window::MenuItem>& items) override;
  void MessageBox(const std::string& text, const std::string& title,
                  window::MessageIcon icon) override;
  void Beep() override;

 private:
  static constexpr std::size_t Index(window::ControlId id) { return static_cast<std::size_t>(id); }
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void Show();
  void LoadArtwork();
  void CreateFonts();
  // The layout's font in the window's face, at `pixels` high.
  HFONT MakeFont(window::FontStyle style, int pixels) const;
  // The label's or button's font at the layout's size, or the largest smaller size (down to two
  // thirds) at which `text` stays inside its box; fonts of smaller sizes are kept for reuse.
  HFONT FittingFont(const window::ControlSpec& shape, const std::wstring& text);
  // The layout's font of `style` at `pixels` high, made once.
  HFONT SizedFont(window::FontStyle style, int pixels);
  bool CreateControls();
  // Layout pixels (96 dpi) to device pixels.
  int Scale(int pixels) const;
  // Keyboard handling of a queued message (Tab, Enter, Escape); true when it was used up.
  bool TranslateDialogKeys(MSG& msg);
  void Dispatch(MSG& msg);
  void PaintBackground(HDC dc);
  void DrawPicture(const DRAWITEMSTRUCT& item);
  void OnCommand(int itemId, int code);
  // Keeps the button that Enter presses in line with the focus (as a dialog does).
  void OnFocusChange(window::ControlId id, bool gained);
  void OnListSelectionChange(window::ControlId list);
  // The savegame list's context menu asked for, with WM_CONTEXTMENU's position: screen pixels
  // of a right click, or -1 for the keyboard.
  void OnContextMenu(LPARAM at);
  // The context-menu key or Shift+F10 in the savegame list; true when it was used up.
  bool TranslateMenuKey(const MSG& msg);
  void MakeDefaultButton(window::ControlId button);
  void RefreshPointer();
  // A transparent label draws only its text: the parent repaints what lies below it first.
  void RepaintUnder(HWND control);
  bool IsControl(HWND hwnd, window::ControlId id) const;

  HINSTANCE Resources_;
  HWND Hwnd_ = nullptr;
  std::array<HWND, window::kControlCount> Controls_{};
  // The last selection reported to (or made by) the logic, per control; lists only.
  std::array<int, window::kControlCount> LastSelection_{};
  window::IWindowEvents* Events_ = nullptr;  // none before Start
  int Dpi_ = 96;
  bool Shown_ = false;
  int ResizesWhileShowing_ = 0;
  window::Pointer Pointer_ = window::Pointer::Default;
  window::ControlId DefaultButton_ = window::Window().DefaultButton;
  HWND LastFocus_ = nullptr;
  POINT MenuAt_{};  // where the context menu asked for last is to open, in screen pixels

  std::wstring Face_;  // asked for; after CreateFonts, the one in use
  bool FitLabels_ = false;
  int FontPixels_ = 11;
  HFONT Font_ = nullptr;
  HFONT BoldFont_ = nullptr;
  HFONT LinkFont_ = nullptr;
  std::map<std::pair<window::FontStyle, int>, HFONT> SmallerFonts_;  // of labels that need them
  HBITMAP Background_ = nullptr;
  HBITMAP Ship_ = nullptr;
  HBITMAP Soldier_ = nullptr;
  HICON BigIcon_ = nullptr;
  HICON SmallIcon_ = nullptr;
  HBRUSH BeyondBrush_ = nullptr;  // the client area beyond the background picture
};

}  // namespace corvanta::gui::win32
