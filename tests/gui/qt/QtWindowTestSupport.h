// What the Qt window's tests need besides the shared Qt test pieces: file times, a closer for
// message boxes, and mouse clicks and key presses as a user makes them.
#pragma once

#include <sys/stat.h>
#include <time.h>
#include <utime.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/QtTestSupport.h"
#include "support/TempDir.h"
#include "support/WinePrefix.h"
#include "window/WindowView.h"

namespace corvanta::test::qt {

// Sets a file's modification time to a local wall-clock time.
inline void SetLocalModifiedTime(const std::filesystem::path& file, int year, int month, int day,
                                 int hour, int minute) {
  tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  utimbuf times{when, when};
  ASSERT_EQ(utime(file.c_str(), &times), 0) << file;
}

using test::WinePrefix;

// A left click at a point of the widget.
inline void Click(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
  const QPointF local(at);
  const QPointF global(widget->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    modifiers);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      modifiers);
  QApplication::sendEvent(widget, &release);
}

// A left click on a list's item.
inline void ClickItem(QListWidget* list, int index, Qt::KeyboardModifiers modifiers = {}) {
  Click(list->viewport(), list->visualItemRect(list->item(index)).center(), modifiers);
}

// A key pressed and let go while the widget has the focus; `text` is what it types.
inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {},
                     const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

// A right click on a list's item, with the context-menu request the platform sends with it.
inline void RightClickItem(QListWidget* list, int index) {
  QWidget* viewport = list->viewport();
  const QPoint at = list->visualItemRect(list->item(index)).center();
  const QPointF local(at);
  const QPointF global(viewport->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &request);
}

// Answers every context menu that comes up as a user would, with the keyboard: the arrow onto
// item Choice and Enter, or Escape when Choice is -1; keeps what each menu showed.
class MenuChooser {
 public:
  MenuChooser() {
    QObject::connect(&Timer_, &QTimer::timeout, [this] { Poll(); });
    Timer_.start(5);
  }

  int Choice = -1;
  std::vector<std::vector<window::MenuItem>> Menus;

 private:
  void Poll() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible() || menu->property("answered").toBool()) return;
    menu->setProperty("answered", true);
    std::vector<window::MenuItem> items;
    for (const QAction* action : menu->actions()) {
      items.push_back(
          {action->text().replace(QLatin1String("&&"), QLatin1String("&")).toStdString(),
           action->isEnabled()});
    }
    Menus.push_back(items);
    if (Choice >= 0 && Choice < menu->actions().size()) {
      menu->setActiveAction(menu->actions()[Choice]);
      PressKey(menu, Qt::Key_Return);
    } else {
      PressKey(menu, Qt::Key_Escape);
    }
  }

  QTimer Timer_;
};

// Closes every message box that comes up, OK, and keeps what it said.
class MessageBoxCloser {
 public:
  struct Box {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon;
    const QWidget* Owner;  // the window it stands over, or none
  };

  MessageBoxCloser() {
    QObject::connect(&Timer_, &QTimer::timeout, [this] { Poll(); });
    Timer_.start(5);
  }

  std::vector<Box> Boxes;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    Boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
    box->button(QMessageBox::Ok)->click();
  }

  QTimer Timer_;
};

}  // namespace corvanta::test::qt
