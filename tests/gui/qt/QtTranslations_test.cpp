// Qt's own texts (its dialogs' buttons) in the language the program speaks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <filesystem>
#include <string>

#include "gui/qt/QtTranslations.h"
#include "platform/qt/QtTestSupport.h"
#include "support/RowName.h"
#include "support/TempDir.h"

namespace corvanta::test::qt {
namespace {

enum class Folders { Empty, QtsOwn, BesideOnly };

struct TranslationRow {
  const char* Name;
  i18n::Language Language;
  Folders Where;
  bool Loaded;
  const char* Cancel;  // what Qt's message box calls its Cancel button then
};

class QtTranslationTable : public ::testing::TestWithParam<TranslationRow> {
 protected:
  // Each row starts and ends with Qt's texts in English.
  ~QtTranslationTable() override {
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
};

TEST_P(QtTranslationTable, LoadsQtsOwnTextsForTheLanguage) {
  const TranslationRow& row = GetParam();
  const QString qts = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(qts + "/qtbase_de.qm")) GTEST_SKIP() << "qt6-translations-l10n is missing";
  TempDir empty;
  TempDir beside;  // a portable archive's translations folder
  const QString emptyFolder = QString::fromStdString(empty.Native().string());
  const QString besideFolder = QString::fromStdString(beside.Native().string());
  ASSERT_TRUE(QFile::copy(qts + "/qtbase_de.qm", besideFolder + "/qtbase_de.qm"));
  const QStringList folders = row.Where == Folders::Empty    ? QStringList{emptyFolder}
                              : row.Where == Folders::QtsOwn ? QStringList{emptyFolder, qts}
                                                             : QStringList{besideFolder};

  EXPECT_EQ(gui::qt::LoadQtTranslation(row.Language, folders), row.Loaded);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), row.Cancel);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, QtTranslationTable,
    ::testing::Values(TranslationRow{"GermanFromQt", i18n::Language::German, Folders::QtsOwn, true,
                                     "Abbrechen"},
                      TranslationRow{"GermanFromBesideTheProgram", i18n::Language::German,
                                     Folders::BesideOnly, true, "Abbrechen"},
                      TranslationRow{"GermanMissingStaysEnglish", i18n::Language::German,
                                     Folders::Empty, false, "Cancel"},
                      TranslationRow{"EnglishLoadsNothing", i18n::Language::English,
                                     Folders::QtsOwn, false, "Cancel"}),
    RowName());

}  // namespace
}  // namespace corvanta::test::qt
