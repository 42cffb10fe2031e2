// The window's font where the desktop has no Tahoma.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gui/qt/QtFonts.h"
#include "i18n/Tr.h"
#include "platform/qt/QtTestSupport.h"
#include "support/RowName.h"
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

// Each face the window may get, in each language: every fixed text and the longest values the
// limit labels show stay whole at the size the fitting rule gives them, never below its floor.
struct FitRow {
  const char* Name;
  const char* Family;
  i18n::Language Language;
};

class FittingFontTable : public ::testing::TestWithParam<FitRow> {
 protected:
  ~FittingFontTable() override { QFontDatabase::removeAllApplicationFonts(); }
};

TEST_P(FittingFontTable, EveryTextStaysWhole) {
  const QString family = QString::fromLatin1(GetParam().Family);
  if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive) &&
      !(family == "Tahoma" &&
        QFontDatabase::addApplicationFont(QString::fromLatin1(gui::qt::kWineFontsDir) +
                                          "/tahoma.ttf") >= 0)) {
    GTEST_SKIP() << GetParam().Family << " is not installed";
  }
  const i18n::ScopedLanguage language(GetParam().Language);
  std::vector<std::pair<ControlId, std::string>> texts;
  for (const auto& control : window::Controls()) {
    if (!control.DesignText.empty()) {
      texts.emplace_back(control.Id, std::string(i18n::Tr(control.DesignText)));
    }
  }
  for (const ControlId limits : {ControlId::lblNumShips, ControlId::lblNumSoldiers}) {
    texts.emplace_back(limits, i18n::TrFormat("(defined: %s)", {"1,000"}));
    texts.emplace_back(limits, std::string(i18n::Tr("(not found)")));
    texts.emplace_back(limits, std::string(i18n::Tr("(unreadable)")));
    texts.emplace_back(limits, std::string(i18n::Tr("(reading …)")));
    texts.emplace_back(limits, i18n::TrFormat("(%s%% read)", {"99"}));
  }
  for (const auto& [id, utf8] : texts) {
    const auto& control = window::Control(id);
    const QString text = QString::fromStdString(utf8);
    SCOPED_TRACE(std::string(control.Name) + ": " + utf8);
    const QFont font = gui::qt::FittingFont(family, control, text);
    const QFontMetrics metrics(font);
    const int padding =
        control.Kind == window::ControlKind::PushButton ? gui::qt::kButtonPadding : 0;
    EXPECT_LE(metrics.horizontalAdvance(text), control.Width - padding);
    EXPECT_LE(metrics.height(), control.Height);
    EXPECT_GE(font.pixelSize(), LayoutFont(family, control.Font).pixelSize() * 2 / 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FittingFontTable,
    ::testing::Values(FitRow{"TahomaEnglish", "Tahoma", i18n::Language::English},
                      FitRow{"TahomaGerman", "Tahoma", i18n::Language::German},
                      FitRow{"DejaVuEnglish", "DejaVu Sans", i18n::Language::English},
                      FitRow{"DejaVuGerman", "DejaVu Sans", i18n::Language::German},
                      FitRow{"LiberationGerman", "Liberation Sans", i18n::Language::German}),
    RowName());

}  // namespace
}  // namespace corvanta::test::qt
