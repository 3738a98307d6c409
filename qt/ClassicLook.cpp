/*
 * Builds the grey palette and a pixel-sized sans-serif font, and sets both, along with Qt's
 * "Windows" style, on the whole application. InstallClassicLook takes its palette from
 * ClassicPalette and its font from ControlFont with no font named. Other code calls ControlFont
 * for single texts, so these go through the same size conversion as the application's font.
 */
#include "qt/ClassicLook.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>

namespace qtui {

QPalette ClassicPalette() {
  const QColor face(0xC0, 0xC0, 0xC0);
  // The constructor derives a full palette from the one colour; the calls below replace its shades
  // role by role.
  QPalette palette(face);
  palette.setColor(QPalette::Window, face);
  palette.setColor(QPalette::Button, face);
  palette.setColor(QPalette::Light, Qt::white);
  palette.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
  palette.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
  palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::AlternateBase, face);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::BrightText, Qt::white);
  palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
  // A setColor without a group writes the disabled group too, so these have to come after the
  // black text colours above or they would be overwritten.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::Disabled, QPalette::Base, face);
  return palette;
}

QFont ControlFont(const std::optional<forms::Font>& font) {
  const forms::Font named = font.value_or(forms::Font{});
  // Metric-compatible faces first; any sans-serif face after them.
  QFont result;
  result.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
  result.setStyleHint(QFont::SansSerif);
  // A point is 1/72 inch, so at 96 dpi 8.25 pt gives 11 pixels and 6.75 pt gives 9; 10 pt is 13.33
  // and rounds to 13.
  result.setPixelSize(static_cast<int>(std::lround(named.size * 96.0 / 72.0)));
  result.setBold(named.bold);
  return result;
}

void InstallClassicLook() {
  static bool installed = false;
  // A call made before the application exists leaves the flag unset, so a later call can still
  // install the look.
  if (installed || !qApp) return;
  installed = true;
  // The factory returns null for a style it doesn't have; the current style then stays, and
  // palette and font are set all the same.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
    QApplication::setStyle(style);
  QApplication::setPalette(ClassicPalette());
  QApplication::setFont(ControlFont(std::nullopt));
}

}  // namespace qtui
