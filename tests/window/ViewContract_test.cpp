// The in-memory window keeps the contract of a real one, so that what the logic's tests see
// on it is what a frontend would show.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/MemoryWindow.h"
#include "support/RowName.h"
#include "support/ViewContract.h"

namespace corvanta::test {
namespace {

using window::ControlId;

class MemoryDriver final : public ViewDriver {
 public:
  window::IWindowView& View() override { return Window; }
  bool Start(window::IWindowEvents& events) override { return Window.Start(events); }
  bool Shown() override { return Window.Shown; }

  void UserSelects(ControlId list, int index) override { Window.Select(list, index); }
  void UserTypes(ControlId field, const std::string& text) override {
    Window.SetFocus(field);
    Window.SetText(field, text);
  }
  void UserPressesEnter(ControlId focus) override {
    Window.SetFocus(focus);
    Window.PressEnter();
  }

  void UserOpensContextMenu(ControlId list, int index) override {
    Window.OpenContextMenu(list, index);
  }
  void UserWillChoose(int index) override {
    Window.OnMenu = [index](const std::vector<window::MenuItem>&) { return index; };
  }
  std::vector<std::vector<window::MenuItem>> Menus() override { return Window.Menus; }
  void UserClosesWindow() override { Window.CloseByTitleBar(); }

  std::optional<ControlId> Focused() override {
    if (Window.Focus.empty()) return std::nullopt;
    return Window.Focus.back();
  }
  std::string ShownText(ControlId id) override { return Window.Text(id); }
  std::vector<SeenBox> Boxes() override {
    std::vector<SeenBox> boxes;
    for (const auto& box : Window.Boxes) {
      boxes.push_back({box.Text, box.Title, box.Icon, box.OverWindow});
    }
    return boxes;
  }
  std::optional<window::Pointer> PointerShown() override {
    return Window.Pointers.empty() ? window::Pointer::Default : Window.Pointers.back();
  }

  MemoryWindow Window;
};

class MemoryViewContract : public ::testing::TestWithParam<ContractRow> {};

TEST_P(MemoryViewContract, Holds) {
  EventLog events;
  MemoryDriver driver;
  GetParam().Check(driver, events);
}

INSTANTIATE_TEST_SUITE_P(MemoryWindow, MemoryViewContract, ::testing::ValuesIn(ViewContract()),
                         RowName());

}  // namespace
}  // namespace corvanta::test
