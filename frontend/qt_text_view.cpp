/*
 * Shows a long UTF-8 text by noting the byte start of every kStride-th line once, in the
 * constructor, and on each paint finding the lines in sight by scanning forward from the nearest
 * noted start, so tabs are expanded only for the lines drawn. Screen readers get UTF-16 lengths
 * and slices through countUnits, which on first request counts the units block by block and keeps
 * a mark at each block's start. byteOfUnit then searches those marks and walks forward to turn a
 * reader's offset back into a byte. Select All only flags the whole text as selected, and Copy
 * then puts the whole text on the clipboard.
 */
#include "frontend/qt_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cstring>

#include "frontend/qt_support.h"

namespace varnholt::gui {

namespace {

constexpr int kTabCells = 4;
constexpr std::size_t kUnitMarkBytes = 64 * 1024;

// A line as drawn: tabs to the next multiple of four cells.
QString drawn(std::string_view line) {
  QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  if (!text.contains(u'\t')) return text;
  QString expanded;
  for (const QChar c : text) {
    if (c == u'\t') {
      // The column is the expanded text's length so far; for "ab\tc" it is 2 at the tab, so 4 - 2
      // = 2 spaces go in and "c" lands in column 4.
      expanded += QString(kTabCells - expanded.size() % kTabCells, u' ');
    } else {
      expanded += c;
    }
  }
  return expanded;
}

bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

TextView::TextView(std::string text, QWidget* parent)
    : QAbstractScrollArea(parent), text_(std::move(text)) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setFocusPolicy(Qt::StrongFocus);
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  const char* start = begin;
  for (;;) {
    if (lineCount_ % kStride == 0) starts_.push_back(static_cast<std::size_t>(start - begin));
    ++lineCount_;
    const auto* found =
        static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
    // The length is in bytes and leaves out the newline; a last line with no newline is measured
    // to the end of the text.
    longestLine_ = std::max(longestLine_, static_cast<std::size_t>((found ? found : end) - start));
    if (found == nullptr) break;
    start = found + 1;
  }
  updateScrollBars();
}

int TextView::cellsWide(int cells) const { return cells * fontMetrics().averageCharWidth(); }
int TextView::cellsHigh(int cells) const { return cells * fontMetrics().lineSpacing(); }

std::string_view TextView::line(std::size_t index) const {
  const std::string_view all(text_);
  std::size_t start = starts_[index / kStride];
  // Each step passes one newline, so at most kStride - 1 searches run; `index` must be below
  // lineCount_.
  for (std::size_t skip = index % kStride; skip > 0; --skip) start = all.find('\n', start) + 1;
  const std::size_t end = all.find('\n', start);
  return all.substr(start, end == std::string_view::npos ? all.size() - start : end - start);
}

void TextView::countUnits() const {
  if (units_ >= 0) return;
  long long units = 0;
  std::size_t at = 0;
  while (at < text_.size()) {
    unitMarks_.emplace_back(at, static_cast<int>(std::min<long long>(units, INT_MAX)));
    std::size_t next = std::min(text_.size(), at + kUnitMarkBytes);
    while (next < text_.size() && continues(text_[next])) ++next;
    int block = 0;
    for (std::size_t i = at; i < next; ++i) block += utf16UnitsOf(text_[i]);
    units += block;
    at = next;
  }
  // The total is clamped to INT_MAX because accessibility offsets are ints.
  units_ = static_cast<int>(std::min<long long>(units, INT_MAX));
}

int TextView::readableLength() const {
  countUnits();
  return units_;
}

std::pair<std::size_t, int> TextView::byteOfUnit(int units) const {
  countUnits();
  if (unitMarks_.empty()) return {0, 0};
  // The first mark whose units exceed `units` is found, and the one before it is the last mark at
  // or below it. The first mark is (0, 0), so a non-negative offset always has one.
  auto mark = std::upper_bound(unitMarks_.begin(), unitMarks_.end(), units,
                               [](int u, const auto& m) { return u < m.second; });
  auto [at, before] = *std::prev(mark);
  while (at < text_.size()) {
    const int width = utf16UnitsOf(text_[at]);
    // For "a😀b", byteOfUnit(2) adds "a" (before 1), then stops at 😀 because 1 + 2 > 2, and returns
    // byte 1 with 1 unit before it.
    if (before + width > units) break;
    before += width;
    ++at;
    while (at < text_.size() && continues(text_[at])) ++at;
  }
  return {at, before};
}

QString TextView::readablePart(int start, int end) const {
  if (end <= start) return {};
  const auto [from, unitsBefore] = byteOfUnit(start);
  auto [to, unitsAtEnd] = byteOfUnit(end);
  // For "a😀b" with end 2, byteOfUnit gives byte 1 and 1 unit, so `to` moves past all four bytes of
  // 😀.
  if (unitsAtEnd < end && to < text_.size()) {  // the end falls inside a character: take it whole
    ++to;
    while (to < text_.size() && continues(text_[to])) ++to;
  }
  const QString part = QString::fromUtf8(text_.data() + from, static_cast<qsizetype>(to - from));
  // `from` may start before `start`, and `to` may end after `end`, so mid trims the decoded part
  // to exactly the units asked for.
  return part.mid(start - unitsBefore, end - start);
}

void TextView::updateScrollBars() {
  const int lineHeight = fontMetrics().lineSpacing();
  const int visible = std::max(1, viewport()->height() / lineHeight);
  const auto lines = static_cast<int>(std::min<std::size_t>(lineCount_, INT_MAX));
  verticalScrollBar()->setRange(0, std::max(0, lines - visible));
  verticalScrollBar()->setPageStep(visible);
  // The range is the longest line's byte count in cells, capped at 2^20, plus 8 cells of margin.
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
  // A 4-pixel margin, shifted left by the horizontal scroll.
  const int left = 4 - horizontalScrollBar()->value();
  // The scroll value counts lines. Drawing stops at the viewport's bottom edge.
  for (std::size_t i = first, y = 0; i < lineCount_ && static_cast<int>(y) < viewport()->height();
       ++i, y += static_cast<std::size_t>(lineHeight)) {
    painter.drawText(left, static_cast<int>(y) + ascent, drawn(line(i)));
  }
}

void TextView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    allSelected_ = true;
    viewport()->update();
  } else if (event->matches(QKeySequence::Copy)) {
    if (allSelected_) {
      QApplication::clipboard()->setText(
          QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size())));
    }
  } else {
    QAbstractScrollArea::keyPressEvent(event);  // arrows and pages scroll
  }
}

void TextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new viewport size changes how many lines fit and the spare width, so both ranges are set
  // again.
  updateScrollBars();
}

}  // namespace varnholt::gui
