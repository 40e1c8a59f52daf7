// A Button: its event is its text; its shortcut in the portable form. It
// acts at once, by its shortcut and for a screen reader too.
#include <QKeySequence>

#include "frontend/qt_form_parts.h"
#include "frontend/qt_instant_button.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

void addElement(const Button& button, Place& place, FormParts& parts) {
  auto* push = new InstantButton(toQt(button.text));
  push->setObjectName(toQt(button.text));
  push->setAutoDefault(false);
  if (!button.shortcut.empty()) {
    push->setInstantShortcut(QKeySequence(toQt(button.shortcut), QKeySequence::PortableText));
  }
  QObject::connect(push, &QPushButton::clicked, [&events = parts.events, text = button.text] {
    Event event;
    event.kind = Event::Kind::Button;
    event.button = text;
    events.push(std::move(event));
  });
  place.put(push);
}

}  // namespace varnholt::gui
