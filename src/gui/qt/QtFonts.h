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

// The room a push button leaves its text, beside its frame and padding, in pixels.
inline constexpr int kButtonPadding = 8;

// Whether `text` fits the box of `shape` in `font`: its widest line (lines end at "\n") no
// wider than the box (a button's less its padding), and all its lines no higher.
bool TextFits(const QFont& font, const window::ControlSpec& shape, const QString& text);

// The layout's font for `shape` in `family` at the largest size, down to two thirds of the
// layout's, at which `text` fits the control's box; the smallest when it fits not even then.
QFont FittingFont(const QString& family, const window::ControlSpec& shape, const QString& text);

// Whether every label with a fixed design text ("Profiles:", "Number of soldiers:" ...) fits
// its box on one line in `family`.
bool DesignTextsFit(const QString& family);

}  // namespace corvanta::gui::qt
