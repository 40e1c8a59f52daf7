// A GamePreview: the game's view of the box, in a scroll area; activating a
// row reports its line as a chosen problem does.
#include <QScrollArea>

#include "frontend/qt_form_parts.h"
#include "frontend/qt_game_view.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

void addElement(const GamePreview& preview, Place& place, FormParts& parts) {
  auto* view = new GameMenuView(toQt(preview.key), toQt(preview.accessibleName));
  view->onRowActivated = [&events = parts.events](std::size_t line) {
    Event event;
    event.kind = Event::Kind::ProblemChosen;
    event.line = line;
    events.push(std::move(event));
  };
  auto* scroll = new QScrollArea;
  scroll->setObjectName(toQt(preview.key + "Scroll"));
  scroll->setWidget(view);
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);  // the view inside takes the keyboard
  scroll->setStyleSheet("QScrollArea { background: black; }");
  place.put(scroll, 1);
  parts.previews.emplace(preview.key, view);
}

}  // namespace varnholt::gui
