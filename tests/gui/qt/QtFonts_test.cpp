// The window's font where the desktop has no Tahoma.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <filesystem>
#include <string>

#include "gui/qt/QtFonts.h"
#include "platform/qt/QtTestSupport.h"
#include "support/TempDir.h"
#include "window/Layout.h"

namespace corvanta::test::qt {
namespace {

using gui::qt::LayoutFont;
using gui::qt::ResolveFontFamily;
using window::ControlId;

bool SystemHasTahoma() {
  return QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive);
}

// The fixed label texts the user must be able to read whole.
void ExpectFixedTextsFit(const QString& family) {
  for (const ControlId id :
       {ControlId::Label1, ControlId::Label2, ControlId::Label3, ControlId::Label4}) {
    const auto& control = window::Control(id);
    const QString text = QString::fromUtf8(control.DesignText.data(),
                                           static_cast<qsizetype>(control.DesignText.size()));
    EXPECT_LE(QFontMetrics(LayoutFont(family, control.Font)).horizontalAdvance(text), control.Width)
        << text.toStdString() << " in " << family.toStdString();
  }
}

class QtFontsTest : public ::testing::Test {
 protected:
  // Each test starts without fonts loaded by an earlier one.
  QtFontsTest() { QFontDatabase::removeAllApplicationFonts(); }
  ~QtFontsTest() override { QFontDatabase::removeAllApplicationFonts(); }
};

TEST_F(QtFontsTest, WinesTahomaStandsInForAMissingTahoma) {
  if (SystemHasTahoma()) GTEST_SKIP() << "the desktop has Tahoma itself";
  if (!std::filesystem::exists(std::string(gui::qt::kWineFontsDir) + "/tahoma.ttf")) {
    GTEST_SKIP() << "fonts-wine is not installed";
  }
  const QString family = ResolveFontFamily();
  EXPECT_EQ(family, "Tahoma");
  EXPECT_EQ(QFontInfo(LayoutFont(family, window::FontStyle::Window)).family(), "Tahoma");
  EXPECT_EQ(QFontInfo(LayoutFont(family, window::FontStyle::Window)).pixelSize(), 11);
  ExpectFixedTextsFit(family);
}

TEST_F(QtFontsTest, WithoutAnyTahomaTheFallbackStillFits) {
  if (SystemHasTahoma()) GTEST_SKIP() << "the desktop has Tahoma itself";
  TempDir noFonts;
  const QString family = ResolveFontFamily(QString::fromStdString(noFonts.Native().string()));
  EXPECT_NE(family, "Tahoma");
  EXPECT_FALSE(family.isEmpty());
  ExpectFixedTextsFit(family);
}

}  // namespace
}  // namespace corvanta::test::qt
