// A Label: one line, at least its width, naming the part after it.
#include <QLabel>

#include "frontend/qt_form_parts.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

void addElement(const Label& label, Place& place, FormParts&) {
  auto* widget = new QLabel(toQt(label.text));
  widget->setMinimumSize(cellsWide(*widget, label.width), cellsHigh(*widget, 1));
  place.put(widget);
  place.pendingLabel = widget;
}

}  // namespace varnholt::gui
