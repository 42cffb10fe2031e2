#include "gui/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace corvanta::gui::qt {

QStringList QtTranslationFolders() {
  return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool LoadQtTranslation(i18n::Language language, const QStringList& folders) {
  if (language == i18n::Language::English) return false;
  const std::string_view code = i18n::LanguageCode(language);
  const QString file = QStringLiteral("qtbase_") +
                       QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
  for (const QString& folder : folders) {
    // Owned by the application, so that it lives as long as the texts it answers.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(file, folder) && QCoreApplication::installTranslator(translator)) {
      return true;
    }
    delete translator;
  }
  return false;
}

}  // namespace corvanta::gui::qt
