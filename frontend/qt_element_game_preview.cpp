// A GamePreview: the game's view of the box; activating a row reports its
// line as a chosen problem does.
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
  place.put(view, 1);
  parts.previews.emplace(preview.key, view);
}

}  // namespace varnholt::gui
