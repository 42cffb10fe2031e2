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
