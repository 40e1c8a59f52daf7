// What the Qt widgets share: texts between the engine's UTF-8 and Qt, and
// sizes in character cells.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

namespace varnholt::gui {

inline QString toQt(const std::string& text) { return QString::fromStdString(text); }

// The UTF-16 units a UTF-8 byte starts: one for a character's first byte,
// two for the first of four, none for the bytes that follow.
inline int utf16UnitsOf(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return ((b & 0xC0) != 0x80 ? 1 : 0) + (b >= 0xF0 ? 1 : 0);
}

// Width and height of `cells` character cells in `widget`'s font.
inline int cellsWide(const QWidget& widget, int cells) {
  return cells * widget.fontMetrics().averageCharWidth();
}
inline int cellsHigh(const QWidget& widget, int cells) {
  return cells * widget.fontMetrics().lineSpacing();
}

}  // namespace varnholt::gui
