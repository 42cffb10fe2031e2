// What the Qt window's tests need besides the shared Qt test pieces: file times and a closer
// for message boxes.
#pragma once

#include <sys/stat.h>
#include <time.h>
#include <utime.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
