#include "gui/qt/QtFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace corvanta::gui::qt {
namespace {

using window::ControlKind;
using window::FontStyle;

bool Installed(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Loads a font file; true when it brought `family` with it.
bool LoadFamily(const QString& file, const QString& family) {
  const int id = QFontDatabase::addApplicationFont(file);
  if (id < 0) return false;
  return QFontDatabase::applicationFontFamilies(id).contains(family, Qt::CaseInsensitive);
}

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont LayoutFont(const QString& family, FontStyle style) {
  const auto& shape = window::Window();
  QFont font(family);
  // Points at 96 dpi: 8.25 pt is 11 px, the size the layout's boxes were drawn for.
  font.setPixelSize(static_cast<int>(std::lround(shape.FontPoints * 96.0 / 72.0)));
  font.setWeight(
      static_cast<QFont::Weight>(style == FontStyle::Window ? shape.FontWeight : shape.BoldWeight));
  font.setUnderline(style == FontStyle::BoldUnderlined);
  font.setItalic(false);
  font.setStrikeOut(false);
  return font;
}

bool TextFits(const QFont& font, const window::ControlSpec& shape, const QString& text) {
  const QFontMetrics metrics(font);
  const int room = shape.Width - (shape.Kind == ControlKind::PushButton ? kButtonPadding : 0);
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (metrics.horizontalAdvance(line) > room) return false;
  }
  return metrics.height() * static_cast<int>(lines.size()) <= shape.Height;
}

QFont FittingFont(const QString& family, const window::ControlSpec& shape, const QString& text) {
  QFont font = LayoutFont(family, shape.Font);
  const int layoutPixels = font.pixelSize();
  // Below two thirds the text gets hard to read; there it is cut instead.
  const int smallest = std::max(1, layoutPixels * 2 / 3);
  for (int pixels = layoutPixels; pixels > smallest && !TextFits(font, shape, text); --pixels) {
    font.setPixelSize(pixels - 1);
  }
  return font;
}

bool DesignTextsFit(const QString& family) {
  for (const auto& control : window::Controls()) {
    if (control.Kind != ControlKind::Label || control.DesignText.empty()) continue;
    // The credit line is a build setting of any length; it must not decide the font.
    if (control.Id == window::ControlId::lblCR) continue;
    const QFontMetrics metrics(LayoutFont(family, control.Font));
    if (metrics.horizontalAdvance(FromView(control.DesignText)) > control.Width) return false;
  }
  return true;
}

QString ResolveFontFamily(const QString& wineFontsDir) {
  const QString tahoma = FromView(window::Window().FontFace);
  if (Installed(tahoma)) return tahoma;

  const QDir wine(wineFontsDir);
  // Only the regular face: Wine's tahomabd.ttf comes out thin and widely spaced at 11 px,
  // while the regular face emboldened by Qt looks like Tahoma Bold and fits the boxes.
  if (LoadFamily(wine.filePath(QStringLiteral("tahoma.ttf")), tahoma)) return tahoma;

  // Narrow sans families first: the labels were sized for Tahoma, which is narrow too.
  const QStringList candidates = {
      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
      QStringLiteral("Nimbus Sans"),     QStringLiteral("DejaVu Sans Condensed"),
      QStringLiteral("Noto Sans"),       QStringLiteral("DejaVu Sans"),
  };
  for (const QString& family : candidates) {
    if (Installed(family) && DesignTextsFit(family)) return family;
  }
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace corvanta::gui::qt
