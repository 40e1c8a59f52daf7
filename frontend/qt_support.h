// What the Qt widgets share: texts between the engine's UTF-8 and Qt, and
// sizes in character cells.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

namespace varnholt::gui {

inline QString toQt(const std::string& text) { return QString::fromStdString(text); }

// Width and height of `cells` character cells in `widget`'s font.
inline int cellsWide(const QWidget& widget, int cells) {
  return cells * widget.fontMetrics().averageCharWidth();
}
inline int cellsHigh(const QWidget& widget, int cells) {
  return cells * widget.fontMetrics().lineSpacing();
}

}  // namespace varnholt::gui
