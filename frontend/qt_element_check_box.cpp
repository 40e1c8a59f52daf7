// A CheckBox: its toggle is an edit.
#include <QCheckBox>

#include "frontend/qt_form_parts.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

void addElement(const CheckBox& check, Place& place, FormParts& parts) {
  auto* box = new QCheckBox(toQt(check.text));
  box->setObjectName(toQt(check.key));
  box->setChecked(check.checked);
  // Connected after setChecked, so setting the initial state raises no edit; any later toggle
  // does.
  QObject::connect(box, &QCheckBox::toggled, [&events = parts.events] { events.edited(); });
  place.put(box);
  // Kept under its key so the form can find the box by that key.
  parts.checks.emplace(check.key, box);
}

}  // namespace varnholt::gui
