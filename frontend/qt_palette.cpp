/*
 * Builds the dark teal palette that the program's widgets are drawn with. A few named colours are
 * given to the palette's roles. The bevel shades are worked out from the button colour, and
 * disabled text in the three text roles turns to the muted tone.
 */
#include "frontend/qt_palette.h"

#include <QColor>

namespace varnholt::gui {

QPalette darkTealPalette() {
  QPalette palette;
  const QColor window(0x12, 0x2b, 0x2b), base(0x0b, 0x1f, 0x1f), text(0xe6, 0xf4, 0xf1),
      button(0x1b, 0x4d, 0x4a), highlight(0x2b, 0xb3, 0xa3), muted(0x7f, 0xa8, 0xa3);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  // Alternating rows take the window colour, so lists alternate between base and window rather
  // than bringing in a third tone.
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::PlaceholderText, muted);
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, QColor(0xff, 0xcc, 0x80));
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, QColor(0x04, 0x1a, 0x18));
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::Link, QColor(0x80, 0xde, 0xd4));
  // Qt's lighter(150) is half again as bright and darker(170) dims the most, so these four shades
  // follow the button colour if it changes.
  palette.setColor(QPalette::Light, button.lighter(150));
  palette.setColor(QPalette::Midlight, button.lighter(120));
  palette.setColor(QPalette::Mid, button.darker(130));
  palette.setColor(QPalette::Dark, button.darker(170));
  palette.setColor(QPalette::Shadow, QColor(0x02, 0x0a, 0x0a));
  // Only these three roles get a disabled colour; every other role keeps one colour for all
  // states, since setColor without a group sets them all.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, muted);
  }
  return palette;
}

}  // namespace varnholt::gui
