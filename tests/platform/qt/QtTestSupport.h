// What every Qt test program shares: the one QApplication, environment overrides and readable
// QString failures.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QString>
#include <ostream>

#include "support/ScopedEnv.h"

// Readable failure messages for QString values (found by argument-dependent lookup).
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace corvanta::test::qt {

using test::ScopedEnv;

// Creates the program's QApplication before the first test and removes it after the last.
// Without a display given, the tests draw off screen.
class QtApplicationEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App_ = new QApplication(Argc_, Argv_);
    // Tests close windows without ending the program.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    delete App_;
    App_ = nullptr;
  }

 private:
  inline static char Name_[] = "corvanta_qt_tests";
  inline static char* Argv_[] = {Name_, nullptr};
  inline static int Argc_ = 1;
  QApplication* App_ = nullptr;
};

inline ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace corvanta::test::qt
