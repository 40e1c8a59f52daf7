// An InputField: a line edit of any length, named by its label.
#include <QLineEdit>
#include <limits>

#include "frontend/qt_form_parts.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

void addElement(const InputField& field, Place& place, FormParts& parts) {
  auto* edit = new QLineEdit(toQt(field.initialText));
  edit->setObjectName(toQt(field.key));
  edit->setMaxLength(std::numeric_limits<int>::max());
  if (field.width) {
    // QLineEdit's own size hint is 17 'x' wide plus its frame and margins.
    const int chrome = edit->sizeHint().width() - 17 * edit->fontMetrics().horizontalAdvance('x');
    edit->setFixedWidth(cellsWide(*edit, *field.width) + chrome);
  }
  place.name(*edit);
  QObject::connect(edit, &QLineEdit::textEdited, [&events = parts.events] { events.edited(); });
  place.put(edit);
  parts.fields.emplace(field.key, edit);
}

}  // namespace varnholt::gui
