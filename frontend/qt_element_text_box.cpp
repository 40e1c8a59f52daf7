// A TextBox: the changelog box, reporting drops and its cursor's line.
#include <QScrollBar>

#include "frontend/qt_changelog_box.h"
#include "frontend/qt_form_parts.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

void addElement(const TextBox& box, Place& place, FormParts& parts) {
  auto* edit = new ChangelogBox;
  edit->setObjectName(toQt(box.key));
  edit->setAccessibleName(toQt(box.accessibleName));
  edit->setUtf8Text(box.initialText);
  const QFontMetrics metrics(edit->font());
  // Width is box.width average characters plus the text margin, the vertical scroll bar's width
  // and the frame on both sides; height is box.height lines plus both frames. For example, 80
  // columns at 7 pixels give 560 before the extras.
  edit->setMinimumSize(box.width * metrics.averageCharWidth() + edit->marginPixels() +
                           edit->verticalScrollBar()->sizeHint().width() + 2 * edit->frameWidth(),
                       box.height * metrics.lineSpacing() + 2 * edit->frameWidth());
  EventQueue& events = parts.events;
  // The lambda captures the queue itself by reference, so the queue must outlive the box.
  edit->onFileDropped = [&events](const QString& path) {
    Event event;
    event.kind = Event::Kind::FileDropped;
    event.path = path.toStdString();
    events.push(std::move(event));
  };
  // Each change only restarts the queue's edit timer rather than pushing an event, so a burst of
  // typing becomes one Edited event.
  QObject::connect(edit, &QsciScintilla::textChanged, [&events] { events.edited(); });
  QObject::connect(edit, &QsciScintilla::cursorPositionChanged,
                   [&events, last = -1](int line, int) mutable {
                     if (line == last) return;
                     last = line;
                     Event event;
                     event.kind = Event::Kind::CursorMoved;
                     event.line = static_cast<std::size_t>(line) + 1;
                     events.push(std::move(event));
                   });
  place.put(edit);
  parts.boxes.emplace(box.key, edit);
}

}  // namespace varnholt::gui
