// The Linux frontend of the one window: plain child widgets placed by the layout table over
// the background picture, talking to the window logic both ways.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "gui/qt/QtFonts.h"
#include "window/Layout.h"
#include "window/WindowView.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvanta::gui::qt {

class QtWindow final : public QWidget, public window::IWindowView {
  Q_OBJECT

 public:
  // Builds the window and its controls, hidden; its font as ResolveFontFamily(wineFontsDir)
  // finds it.
  explicit QtWindow(QWidget* parent = nullptr,
                    const QString& wineFontsDir = QString::fromLatin1(kWineFontsDir));
  ~QtWindow() override;

  // From now on the window reports its events to `events` (never from the destructor, so the
  // logic may go first). Runs Form_Load with the window still hidden. Show: the window is
  // shown centred in the normal state with the layout's default button focused; true. Quit:
  // the window is never shown; false.
  bool Start(window::IWindowEvents& events);
  // Runs the application's event loop until the program ends; its exit code.
  int Run();

  // The widget built for a control (its object name is the control's name).
  QWidget* Widget(window::ControlId id) const;
  // The font family the controls use.
  const QString& FontFamily() const { return FontFamily_; }
  // The background picture; null when the resources hold none.
  const QPixmap& Background() const { return Background_; }

  // IWindowView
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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // Gives a label or button the font in which `text` fits its box, where texts need fitting.
  void FitText(window::ControlId id, const QString& text);
  void ConnectHandlers();
  void SetTabOrder();
  void ShowCentred();
  QListWidget* List(window::ControlId id) const;
  // A selection the user made in a list: the list's click handler runs once.
  void OnUserSelection(window::ControlId list);
  // The savegame list's context menu asked for: by the mouse at `global` (a right click), or
  // by keyboard for the selected item.
  void OnContextMenuRequest(bool byKeyboard, QPoint global);
  // Passes an event on to the logic; before Start there is none to take it.
  void Report(void (window::IWindowEvents::*handler)());

  std::array<QWidget*, window::kControlCount> Widgets_{};
  QString FontFamily_;
  bool FitTexts_ = false;  // the layout's face with its English texts fits without it
  QPixmap Background_;
  bool Hourglass_ = false;
  bool CreditPressed_ = false;
  QPoint MenuAt_;  // where the context menu asked for last is to open, in screen pixels
  window::IWindowEvents* Events_ = nullptr;  // none before Start
};

}  // namespace corvanta::gui::qt
