// The Linux frontend of the one window: plain child widgets placed by the layout table over
// the background picture, talking to the window logic both ways.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "window/WindowView.h"
#include "window/frmCorvanta.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvanta::gui::qt {

class QtWindow final : public QWidget, public window::IWindowView {
  Q_OBJECT

 public:
  explicit QtWindow(window::Services services, QWidget* parent = nullptr);
  ~QtWindow() override;

  // The load handler; call once, before ShowCentred. Quit: the user has been told, and the
  // program ends without showing the window.
  window::LoadOutcome Load();
  // Shows the window in its normal state, centred on its screen, with the focus on the
  // button of tab index 0.
  void ShowCentred();

  // The widget built for a control (its object name is the control's name).
  QWidget* Widget(window::ControlId id) const;
  // The font family the controls use.
  const QString& FontFamily() const { return FontFamily_; }
  // The background picture; null when the resources hold none.
  const QPixmap& Background() const { return Background_; }
  // What the client area shows beyond the background picture.
  QColor BeyondColour() const { return Beyond_; }

  // IWindowView
  std::string Text(window::ControlId id) override;
  void SetText(window::ControlId id, const std::string& text) override;
  void SetFocus(window::ControlId id) override;
  void ListClear(window::ControlId list) override;
  void ListAdd(window::ControlId list, const std::string& text) override;
  int ListCount(window::ControlId list) override;
  std::string ListItem(window::ControlId list, int index) override;
  int ListSelected(window::ControlId list) override;
  void ListSetSelected(window::ControlId list, int index) override;
  void SetCaption(const std::string& caption) override;
  int WindowStateFlag() override;
  void SetPointer(window::Pointer pointer) override;
  void ProcessPendingEvents() override;
  void CloseWindow() override;
  void MessageBox(const std::string& text, const std::string& title,
                  window::MessageIcon icon) override;
  void Beep() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ConnectHandlers();
  void SetTabOrder();
  QListWidget* List(window::ControlId id) const;
  // A selection the user made in a list: the list's click handler runs once.
  void OnUserSelection(window::ControlId list);

  std::array<QWidget*, window::kControlCount> Widgets_{};
  QString FontFamily_;
  QPixmap Background_;
  QColor Beyond_;
  bool Hourglass_ = false;
  bool CreditPressed_ = false;
  std::unique_ptr<window::frmCorvanta> Form_;
};

}  // namespace corvanta::gui::qt
