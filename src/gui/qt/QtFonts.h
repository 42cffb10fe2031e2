// The window's fonts on a desktop that may not have Tahoma.
#pragma once

#include <QFont>
#include <QString>

#include "window/Layout.h"

namespace corvanta::gui::qt {

// Where the fonts-wine package puts Wine's own Tahoma (tahoma.ttf).
inline constexpr const char* kWineFontsDir = "/usr/share/wine/fonts";

// The family the window uses: Tahoma when the system has it; else Tahoma loaded from
// `wineFontsDir`; else the first installed sans family in which every fixed label text fits
// its box; else the desktop's general font. Call after the QApplication exists.
QString ResolveFontFamily(const QString& wineFontsDir = QString::fromLatin1(kWineFontsDir));

// The layout's font in `family` for one of its styles. Sized in pixels at the layout's 96 dpi,
// so text keeps to the boxes of a layout that is measured in pixels too.
QFont LayoutFont(const QString& family, window::FontStyle style);

// Whether every label with a fixed design text ("Profiles:", "Number of soldiers:" ...) fits
// its box on one line in `family`.
bool DesignTextsFit(const QString& family);

}  // namespace corvanta::gui::qt
