// A Choice: a combo box named by its label; a new pick is an edit.
#include <QComboBox>

#include "frontend/qt_form_parts.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

void addElement(const Choice& choice, Place& place, FormParts& parts) {
  auto* box = new QComboBox;
  box->setObjectName(toQt(choice.key));
  for (const std::string& option : choice.options) box->addItem(toQt(option));
  box->setCurrentText(toQt(choice.initial));
  place.name(*box);
  QObject::connect(box, &QComboBox::currentIndexChanged,
                   [&events = parts.events] { events.edited(); });
  place.put(box);
  parts.choices.emplace(choice.key, box);
}

}  // namespace varnholt::gui
