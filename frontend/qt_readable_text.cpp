#include "frontend/qt_readable_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <algorithm>

namespace varnholt::gui {

namespace {

// Every question is answered from the widget as it is at the time of asking.
// While a widget is being destroyed it is no longer a ReadableText (its own
// destructor has run), and the answers are those of an empty text.
class ReadableTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadableTextAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
  }

  QString text(int start, int end) const override {
    const ReadableText* readable = source();
    if (readable == nullptr) return {};
    const int length = readable->readableLength();
    start = std::clamp(start, 0, length);
    end = end < 0 ? length : std::clamp(end, start, length);
    return readable->readablePart(start, end);
  }
  int characterCount() const override {
    const ReadableText* readable = source();
    return readable != nullptr ? readable->readableLength() : 0;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? text(0, -1) : QAccessibleWidget::text(t);
  }
  void selection(int index, int* start, int* end) const override {
    const ReadableText::Range range = index == 0 ? selected() : ReadableText::Range{};
    *start = range.start;
    *end = range.end;
  }
  int selectionCount() const override {
    const ReadableText::Range range = selected();
    return range.end > range.start ? 1 : 0;
  }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return selected().start; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  const ReadableText* source() const { return dynamic_cast<const ReadableText*>(object()); }
  ReadableText::Range selected() const {
    const ReadableText* text = source();
    return text != nullptr ? text->readableSelection() : ReadableText::Range{};
  }
};

// The views have no meta-object of their own, so they are told apart by type.
QAccessibleInterface* readableTextFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget != nullptr && dynamic_cast<ReadableText*>(object) != nullptr) {
    return new ReadableTextAccessible(widget);
  }
  return nullptr;
}

}  // namespace

void installReadableTextAccessibility() { QAccessible::installFactory(readableTextFactory); }

}  // namespace varnholt::gui
