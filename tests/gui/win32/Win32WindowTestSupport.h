// What the Win32 window's tests share: a window's text, a catcher that closes message boxes
// and keeps what they showed, and the pointer the window asks for.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "platform/win32/Win32Text.h"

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

// The pointer the window asks for over a control, as on a mouse move there.
inline HCURSOR PointerOver(HWND control) {
  SetCursor(nullptr);
  SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return GetCursor();
}

}  // namespace corvanta::gui::win32
