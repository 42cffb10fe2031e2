// The Win32 window keeps the contract every window view keeps for the logic, driven by the
// window messages a user's mouse and keyboard produce.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/win32/Win32Window.h"
#include "gui/win32/Win32WindowTestSupport.h"
#include "platform/win32/Win32Text.h"
#include "support/RowName.h"
#include "support/ViewContract.h"
#include "window/Layout.h"

namespace corvanta::gui::win32 {
namespace {

using platform::win32::Wide;
using window::ControlId;

window::MessageIcon IconOf(HICON icon) {
  if (icon == LoadIconW(nullptr, IDI_HAND)) return window::MessageIcon::Critical;
  if (icon == LoadIconW(nullptr, IDI_ASTERISK)) return window::MessageIcon::Information;
  EXPECT_EQ(icon, LoadIconW(nullptr, IDI_EXCLAMATION))
      << "a box with an icon the program never asks for";
  return window::MessageIcon::Exclamation;
}

// A static control's text as it draws it: without SS_NOPREFIX "&x" is an underlined x and
// "&&" one ampersand.
std::string Drawn(const std::string& text, bool noPrefix) {
  if (noPrefix) return text;
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

class Win32Driver final : public test::ViewDriver {
 public:
  Win32Driver() : Window_(std::make_unique<Win32Window>(GetModuleHandleW(nullptr))) {
    EXPECT_TRUE(Window_->Create()) << "the window could not be created";
    Main_ = Window_->Handle();
  }
  ~Win32Driver() override {
    Window_.reset();
    // The closed window's quit request would end the next test's message boxes at once.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  window::IWindowView& View() override { return *Window_; }
  bool Start(window::IWindowEvents& events) override { return Window_->Start(events); }
  bool Shown() override {
    return Window_->Handle() != nullptr && IsWindowVisible(Window_->Handle());
  }
  void UserClosesWindow() override {
    SendMessageW(Window_->Handle(), WM_CLOSE, 0, 0);
    // The window's end posted the program's quit; the next row's window must not see it.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // A click on the item: the list selects it and notifies its parent when the button goes up,
  // also where the item was selected already.
  void UserSelects(ControlId list, int index) override {
    const HWND control = Window_->Control(list);
    RECT item{};
    ASSERT_NE(SendMessageW(control, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)),
              LB_ERR);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(control, WM_LBUTTONUP, 0, at);
  }
  // Everything in the field selected, then one character after another.
  void UserTypes(ControlId field, const std::string& text) override {
    const HWND control = Window_->Control(field);
    SetFocus(control);
    SendMessageW(control, EM_SETSEL, 0, -1);
    SendMessageW(control, WM_CHAR, VK_BACK, 0);
    for (const wchar_t c : Wide(text)) SendMessageW(control, WM_CHAR, c, 0);
  }
  // The key goes where the focus is, through the window's own message handling.
  void UserPressesEnter(ControlId focus) override {
    SetFocus(Window_->Control(focus));
    const HWND target = GetFocus();
    PostMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(target, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001));
    Window_->ProcessPendingEvents();
  }

  // A right click on the item: the list box makes WM_CONTEXTMENU of the button going up.
  // Without an item, the context-menu key while the list has the focus.
  void UserOpensContextMenu(ControlId list, int index) override {
    const HWND control = Window_->Control(list);
    if (index < 0) {
      SetFocus(control);
      PostMessageW(control, WM_KEYDOWN, VK_APPS, 1);
      PostMessageW(control, WM_KEYUP, VK_APPS, static_cast<LPARAM>(0xC0000001));
      Window_->ProcessPendingEvents();
      return;
    }
    RECT item{};
    ASSERT_NE(SendMessageW(control, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)),
              LB_ERR);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageW(control, WM_RBUTTONUP, 0, at);
  }
  void UserWillChoose(int index) override { Chooser_.Choice = index; }
  std::vector<std::vector<window::MenuItem>> Menus() override { return Chooser_.Menus; }

  std::optional<ControlId> Focused() override {
    const HWND focus = GetFocus();
    for (const window::ControlSpec& shape : window::Controls()) {
      if (focus != nullptr && Window_->Control(shape.Id) == focus) return shape.Id;
    }
    return std::nullopt;
  }
  std::string ShownText(ControlId id) override {
    const HWND control = Window_->Control(id);
    const bool label = ClassOf(control) == "Static";
    const bool noPrefix = (GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX) != 0;
    return Drawn(WindowText(control), !label || noPrefix);
  }
  std::vector<test::SeenBox> Boxes() override {
    std::vector<test::SeenBox> boxes;
    for (const Box& box : Catcher_.Boxes) {
      boxes.push_back(
          {box.Text, box.Title, IconOf(box.Icon), box.Owner != nullptr && box.Owner == Main_});
    }
    return boxes;
  }
  // The same pointer over the window and every control of it, or none.
  std::optional<window::Pointer> PointerShown() override {
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    int waiting = 0;
    int places = 0;
    std::vector<HWND> under = {Main_};
    for (const window::ControlSpec& shape : window::Controls()) {
      under.push_back(Window_->Control(shape.Id));
    }
    for (const HWND hwnd : under) {
      ++places;
      waiting += PointerOver(hwnd) == wait;
    }
    if (waiting == places) return window::Pointer::Hourglass;
    if (waiting == 0) return window::Pointer::Default;
    return std::nullopt;
  }

 private:
  BoxCatcher Catcher_;
  MenuChooser Chooser_;
  std::unique_ptr<Win32Window> Window_;
  HWND Main_ = nullptr;
};

class Win32ViewContract : public ::testing::TestWithParam<test::ContractRow> {};

TEST_P(Win32ViewContract, Holds) {
  test::EventLog events;
  Win32Driver driver;
  GetParam().Check(driver, events);
}

INSTANTIATE_TEST_SUITE_P(Win32Window, Win32ViewContract, ::testing::ValuesIn(test::ViewContract()),
                         test::RowName());

}  // namespace
}  // namespace corvanta::gui::win32
