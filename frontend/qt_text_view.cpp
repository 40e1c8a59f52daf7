#include "frontend/qt_text_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace varnholt::gui {

namespace {

constexpr int kTabCells = 4;

// A line as drawn: tabs to the next multiple of four cells.
QString drawn(std::string_view line) {
  QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  if (!text.contains(u'\t')) return text;
  QString expanded;
  for (const QChar c : text) {
    if (c == u'\t') {
      expanded += QString(kTabCells - expanded.size() % kTabCells, u' ');
    } else {
      expanded += c;
    }
  }
  return expanded;
}

class TextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TextViewAccessible(TextView* view)
      : QAccessibleWidget(view, QAccessible::EditableText) {}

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

  QString text(int start, int end) const override { return whole().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(whole().size()); }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? whole() : QAccessibleWidget::text(t);
  }
  void selection(int index, int* start, int* end) const override {
    const bool all = index == 0 && view()->allSelected();
    *start = 0;
    *end = all ? characterCount() : 0;
  }
  int selectionCount() const override { return view()->allSelected() ? 1 : 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return 0; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  TextView* view() const { return static_cast<TextView*>(widget()); }
  const QString& whole() const { return view()->wholeText(); }
};

// TextView has no meta-object of its own, so it is told apart by its type.
QAccessibleInterface* textViewFactory(const QString&, QObject* object) {
  if (auto* view = dynamic_cast<TextView*>(object)) return new TextViewAccessible(view);
  return nullptr;
}

}  // namespace

TextView::TextView(std::string text, QWidget* parent)
    : QAbstractScrollArea(parent), text_(std::move(text)) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setFocusPolicy(Qt::StrongFocus);
  starts_.reserve(static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1);
  std::size_t start = 0;
  for (;;) {
    starts_.push_back(start);
    const std::size_t end = text_.find('\n', start);
    longestLine_ = std::max(longestLine_, (end == std::string::npos ? text_.size() : end) - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  updateScrollBars();
}

int TextView::cellsWide(int cells) const { return cells * fontMetrics().averageCharWidth(); }
int TextView::cellsHigh(int cells) const { return cells * fontMetrics().lineSpacing(); }

const QString& TextView::wholeText() const {
  if (!haveWholeText_) {
    wholeText_ = QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size()));
    haveWholeText_ = true;
  }
  return wholeText_;
}

std::string_view TextView::line(std::size_t index) const {
  const std::size_t start = starts_[index];
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : text_.size();
  return std::string_view(text_).substr(start, end - start);
}

void TextView::updateScrollBars() {
  const int lineHeight = fontMetrics().lineSpacing();
  const int visible = std::max(1, viewport()->height() / lineHeight);
  verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(starts_.size()) - visible));
  verticalScrollBar()->setPageStep(visible);
  const int width = cellsWide(static_cast<int>(std::min<std::size_t>(longestLine_, 1 << 20)) + 8);
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

void TextView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QPalette& colours = palette();
  painter.fillRect(viewport()->rect(), allSelected_ ? colours.color(QPalette::Highlight)
                                                    : colours.color(QPalette::Base));
  painter.setPen(allSelected_ ? colours.color(QPalette::HighlightedText)
                              : colours.color(QPalette::Text));
  const int lineHeight = fontMetrics().lineSpacing();
  const int ascent = fontMetrics().ascent();
  const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
  const int left = 4 - horizontalScrollBar()->value();
  for (std::size_t i = first, y = 0;
       i < starts_.size() && static_cast<int>(y) < viewport()->height();
       ++i, y += static_cast<std::size_t>(lineHeight)) {
    painter.drawText(left, static_cast<int>(y) + ascent, drawn(line(i)));
  }
}

void TextView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    allSelected_ = true;
    viewport()->update();
  } else if (event->matches(QKeySequence::Copy)) {
    if (allSelected_) QApplication::clipboard()->setText(wholeText());
  } else {
    QAbstractScrollArea::keyPressEvent(event);  // arrows and pages scroll
  }
}

void TextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void TextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void installTextViewAccessibility() { QAccessible::installFactory(textViewFactory); }

}  // namespace varnholt::gui
