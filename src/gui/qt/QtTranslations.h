// Qt's own texts (the buttons of message boxes, the folder dialog) in the program's language.
#pragma once

#include <QString>
#include <QStringList>

#include "i18n/Language.h"

namespace corvanta::gui::qt {

// Where Qt's translations are looked for, first hit wins: a `translations` folder beside the
// program (the portable archive's own, matching its Qt), then the Qt installation's.
QStringList QtTranslationFolders();

// Installs Qt's own translation for `language` into the running application; English needs
// none. False when no folder held one (Qt's texts then stay English). Call after the
// QApplication exists.
bool LoadQtTranslation(i18n::Language language,
                       const QStringList& folders = QtTranslationFolders());

}  // namespace corvanta::gui::qt
