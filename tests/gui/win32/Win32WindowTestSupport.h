// What the Win32 window's tests share: a window's text, a catcher that closes message boxes
// and keeps what they showed, and the pointer the window asks for.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "platform/win32/Win32Text.h"
#include "window/WindowView.h"

namespace corvanta::gui::win32 {

inline std::string WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), (int)text.size())));
  return platform::win32::Narrow(text);
}

inline std::string ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return platform::win32::Narrow(name);
}

// What a message box showed.
struct Box {
  std::string Text;
  std::string Title;
  HICON Icon = nullptr;
  bool MainWindowVisible = false;
  HWND Owner = nullptr;
};

// Closes every message box of this thread with OK soon after it appears, and keeps what it
// showed. Runs from a thread timer, which the box's own message loop dispatches.
class BoxCatcher {
 public:
  BoxCatcher() {
    Current_ = this;
    Timer_ = SetTimer(nullptr, 0, 20, &Tick);
  }
  ~BoxCatcher() {
    KillTimer(nullptr, Timer_);
    Current_ = nullptr;
  }
  std::vector<Box> Boxes;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (Current_ != nullptr) EnumThreadWindows(GetCurrentThreadId(), &Found, 0);
  }
  static BOOL CALLBACK Found(HWND hwnd, LPARAM) {
    BoxCatcher& self = *Current_;
    if (ClassOf(hwnd) != "#32770" || !IsWindowVisible(hwnd) || self.Closed_.count(hwnd)) {
      return TRUE;
    }
    Box box;
    box.Title = WindowText(hwnd);
    box.Owner = GetWindow(hwnd, GW_OWNER);
    const HWND main = FindWindowW(L"CorvantaMainWindow", nullptr);
    box.MainWindowVisible = main != nullptr && IsWindowVisible(main);
    EnumChildWindows(
        hwnd,
        [](HWND child, LPARAM out) -> BOOL {
          Box& box = *reinterpret_cast<Box*>(out);
          if (ClassOf(child) != "Static") return TRUE;
          if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            box.Icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
          } else if (const std::string text = WindowText(child); !text.empty()) {
            box.Text = text;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    self.Boxes.push_back(box);
    self.Closed_.insert(hwnd);
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
  }

  static inline BoxCatcher* Current_ = nullptr;
  UINT_PTR Timer_ = 0;
  std::set<HWND> Closed_;
};

// Answers every pop-up menu of this thread as a user would, with the keyboard: the arrow down
// onto item Choice and Enter, or Escape when Choice is -1; keeps what each menu showed. Runs
// from a thread timer, which the menu's own message loop dispatches.
class MenuChooser {
 public:
  MenuChooser() {
    Current_ = this;
    Timer_ = SetTimer(nullptr, 0, 20, &Tick);
  }
  ~MenuChooser() {
    KillTimer(nullptr, Timer_);
    Current_ = nullptr;
  }
  int Choice = -1;
  std::vector<std::vector<window::MenuItem>> Menus;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (Current_ != nullptr) EnumThreadWindows(GetCurrentThreadId(), &Found, 0);
  }
  static BOOL CALLBACK Found(HWND hwnd, LPARAM) {
    MenuChooser& self = *Current_;
    if (ClassOf(hwnd) != "#32768" || !IsWindowVisible(hwnd)) return TRUE;
    // Each menu is made anew, so its handle tells an answered one from the next.
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(hwnd, MN_GETHMENU, 0, 0));
    if (menu == self.Answered_) return FALSE;
    self.Answered_ = menu;
    std::vector<window::MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[256] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
      std::wstring shown;
      for (const wchar_t* c = text; *c != L'\0'; ++c) {
        if (*c == L'&' && c[1] != L'\0') ++c;
        shown += *c;
      }
      const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      items.push_back({platform::win32::Narrow(shown), (state & (MF_GRAYED | MF_DISABLED)) == 0});
    }
    self.Menus.push_back(items);
    // Keys to the window that owns the menu, where the keyboard's would go; the menu's own
    // loop takes them from the queue.
    const HWND owner = FindWindowW(L"CorvantaMainWindow", nullptr);
    if (self.Choice >= 0) {
      for (int i = 0; i <= self.Choice; ++i) PostMessageW(owner, WM_KEYDOWN, VK_DOWN, 1);
      PostMessageW(owner, WM_KEYDOWN, VK_RETURN, 1);
    } else {
      PostMessageW(owner, WM_KEYDOWN, VK_ESCAPE, 1);
    }
    return FALSE;
  }

  static inline MenuChooser* Current_ = nullptr;
  UINT_PTR Timer_ = 0;
  HMENU Answered_ = nullptr;
};

// The pointer the window asks for over a control, as on a mouse move there.
inline HCURSOR PointerOver(HWND control) {
  SetCursor(nullptr);
  SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return GetCursor();
}

}  // namespace corvanta::gui::win32
