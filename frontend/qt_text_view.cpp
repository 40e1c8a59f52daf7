#include "frontend/qt_text_view.h"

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

}  // namespace varnholt::gui
