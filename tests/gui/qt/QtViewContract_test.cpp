// The Qt window keeps the contract every window view keeps for the logic, driven by mouse
// clicks and key presses as a user makes them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextDocumentFragment>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt/QtWindow.h"
#include "gui/qt/QtWindowTestSupport.h"
#include "support/RowName.h"
#include "support/ViewContract.h"
#include "window/Layout.h"

namespace corvanta::test::qt {
namespace {

using window::ControlId;

window::MessageIcon IconOf(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Critical:
      return window::MessageIcon::Critical;
    case QMessageBox::Information:
      return window::MessageIcon::Information;
    default:
      break;
  }
  EXPECT_EQ(icon, QMessageBox::Warning) << "a box with an icon the program never asks for";
  return window::MessageIcon::Exclamation;
}

class QtDriver final : public ViewDriver {
 public:
  window::IWindowView& View() override { return Window; }
  bool Start(window::IWindowEvents& events) override {
    const bool shown = Window.Start(events);
    QApplication::processEvents();
    return shown;
  }
  bool Shown() override { return Window.isVisible(); }
  void UserClosesWindow() override {
    Window.close();  // what the title bar's button asks of the window
    QApplication::processEvents();
  }

  void UserSelects(ControlId list, int index) override {
    ClickItem(qobject_cast<QListWidget*>(Window.Widget(list)), index);
  }
  void UserTypes(ControlId field, const std::string& text) override {
    QWidget* edit = Window.Widget(field);
    Click(edit, edit->rect().center());
    PressKey(edit, Qt::Key_A, Qt::ControlModifier);  // select all: typing replaces it
    for (const QChar c : QString::fromStdString(text)) {
      PressKey(edit, Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
  }
  void UserPressesEnter(ControlId focus) override {
    Window.Widget(focus)->setFocus(Qt::OtherFocusReason);
    PressKey(Window.focusWidget(), Qt::Key_Return);
  }

  void UserOpensContextMenu(ControlId list, int index) override {
    auto* widget = qobject_cast<QListWidget*>(Window.Widget(list));
    if (index >= 0) {
      RightClickItem(widget, index);
      return;
    }
    widget->setFocus(Qt::OtherFocusReason);
    PressKey(widget, Qt::Key_F10, Qt::ShiftModifier);
  }
  void UserWillChoose(int index) override { Chooser.Choice = index; }
  std::vector<std::vector<window::MenuItem>> Menus() override { return Chooser.Menus; }

  std::optional<ControlId> Focused() override {
    for (const window::ControlSpec& shape : window::Controls()) {
      if (Window.Widget(shape.Id) == Window.focusWidget()) return shape.Id;
    }
    return std::nullopt;
  }
  std::string ShownText(ControlId id) override {
    QWidget* widget = Window.Widget(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->displayText().toStdString();
    auto* label = qobject_cast<QLabel*>(widget);
    if (label == nullptr) return {};
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return (rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text())
        .toStdString();
  }
  std::vector<SeenBox> Boxes() override {
    std::vector<SeenBox> boxes;
    for (const auto& box : Closer.Boxes) {
      boxes.push_back({box.Text.toStdString(), box.Title.toStdString(), IconOf(box.Icon),
                       box.Owner == &Window});
    }
    return boxes;
  }
  std::optional<window::Pointer> PointerShown() override {
    // An override cursor stands over every widget of the application.
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor == nullptr) return window::Pointer::Default;
    if (cursor->shape() == Qt::WaitCursor) return window::Pointer::Hourglass;
    return std::nullopt;
  }

  MessageBoxCloser Closer;
  MenuChooser Chooser;
  gui::qt::QtWindow Window;
};

class QtViewContract : public ::testing::TestWithParam<ContractRow> {};

TEST_P(QtViewContract, Holds) {
  EventLog events;
  QtDriver driver;
  GetParam().Check(driver, events);
}

INSTANTIATE_TEST_SUITE_P(QtWindow, QtViewContract, ::testing::ValuesIn(ViewContract()), RowName());

}  // namespace
}  // namespace corvanta::test::qt
