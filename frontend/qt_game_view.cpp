#include "frontend/qt_game_view.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/game_font.h"
#include "engine/text_ops.h"
#include "frontend/qt_game_glyphs.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

namespace {

constexpr int kMeasuredPixels = 64;
constexpr int kSmallestPixels = 6;

// The UTF-16 units of a UTF-8 text.
long long unitsOf(std::string_view text) {
  long long units = 0;
  for (const char byte : text) units += utf16UnitsOf(byte);
  return units;
}

int clampedInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

}  // namespace

GameMenuView::GameMenuView(const GameTab& tab)
    : rowsFor_(tab.rowsFor),
      iwadFont_(tab.iwadFont),
      font_(profileOf(tab.engines.front()), tab.iwadFont) {
  setUp("gameView", "In the game");
  draw(tab.engines.front(), tab.screens.front());
}

GameMenuView::GameMenuView(const QString& objectName, const QString& accessibleName)
    : font_(profileOf(Engine::GZDoom), iwadFont_) {
  setUp(objectName, accessibleName);
  lay(engine_, defaultScreens().front());
}

void GameMenuView::setUp(const QString& objectName, const QString& accessibleName) {
  setObjectName(objectName);
  setAccessibleName(accessibleName);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  QPalette black = viewport()->palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::Base, Qt::black);
  viewport()->setPalette(black);
  viewport()->setAutoFillBackground(false);  // paintEvent fills it
  setMinimumWidth(240);
  QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    keepRightEdge_ = value == horizontalScrollBar()->maximum();
  });
}

void GameMenuView::markLine(std::size_t line) {
  markedLine_ = line;
  int row = -1;
  for (std::size_t r = 0; r < rows_.size() && line > 0; ++r) {
    if (rows_[r].line == line) {
      row = static_cast<int>(r);
      break;
    }
  }
  markRow(row);
}

void GameMenuView::markRow(int r) {
  marked_ = r;
  if (marked_ >= 0) {
    if (QAccessible::isActive()) {
      QAccessibleTextCursorEvent moved(this, readableSelection().start);
      QAccessible::updateAccessibility(&moved);
    }
    // The row's middle with two rows of room on either side, as far as
    // the menu goes.
    QScrollBar& down = *verticalScrollBar();
    const int middle = rowTop(marked_) + rowHeight() / 2;
    const int room = 2 * rowHeight();
    const int seen = viewport()->height();
    if (middle - room < down.value()) {
      down.setValue(middle - room);
    } else if (middle + room > down.value() + seen) {
      down.setValue(middle + room - seen);
    }
  }
  viewport()->update();
}

void GameMenuView::draw(Engine engine, const GameScreen& screen) {
  if (rowsFor_ && (rows_.empty() || engine != engine_)) rows_ = rowsFor_(engine);
  lay(engine, screen);
}

void GameMenuView::draw(std::vector<GameRow> rows, Engine engine, const GameScreen& screen,
                        const IwadFont& iwadFont) {
  rows_ = std::move(rows);
  iwadFont_ = iwadFont;
  lay(engine, screen);
  markLine(markedLine_);
}

void GameMenuView::lay(Engine engine, const GameScreen& screen) {
  engine_ = engine;
  font_ = ValueFontMetrics(profileOf(engine), iwadFont_);
  screen_ = screen;
  const EngineProfile& profile = profileOf(engine);
  scale_ = std::max(1, menuScale(profile, screen));
  start_ = valueStartPixel(profile, screen);
  room_ = entryRoom(profile, screen);
  left_ = std::min<double>(ruleLeft(), start_) - 16.0 * scale_;
  rowStarts_.clear();
  fit();
}

// The frame's rows are centred; they may pass the screen's left edge too.
double GameMenuView::ruleLeft() const {
  for (const GameRow& row : rows_) {
    if (row.kind != GameRow::Kind::Rule) continue;
    int units = 0;
    for (const TextRun& run : row.runs) units += advanceOf(run.text, font_);
    return std::max(0.0, screen_.width / 2.0 - units * scale_ / 2.0);
  }
  return start_;
}
double GameMenuView::rightPixels() const { return screen_.width + 16.0 * scale_; }
double GameMenuView::toView(double gamePixels) const {
  return (gamePixels - left_) / scale_ * zoom_;
}

// The whole zoom that fits the shown part into the view's width (at least
// one), a fixed font whose characters are about as wide as the game's 8
// units at that zoom, and the scroll ranges. The font's advance grows with
// its size, so one measure gives the size, and a step or two down mends the
// rounding; each size measured costs a lookup of the system's fonts.
void GameMenuView::fit() {
  const double units = (rightPixels() - left_) / scale_;
  zoom_ = std::max(1, static_cast<int>(viewport()->width() / units));
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setBold(true);
  const double wanted = 8.0 * zoom_;
  const auto advanceAt = [&font](int pixels) {
    font.setPixelSize(pixels);
    return QFontMetricsF(font).horizontalAdvance(u'M');
  };
  if (advancePerPixel_ <= 0) advancePerPixel_ = advanceAt(kMeasuredPixels) / kMeasuredPixels;
  int size = std::clamp(static_cast<int>(wanted / advancePerPixel_), kSmallestPixels, 95);
  while (size > kSmallestPixels && advanceAt(size) > wanted) --size;
  font.setPixelSize(size);
  textFont_ = font;

  QScrollBar& across = *horizontalScrollBar();
  const int width = static_cast<int>(std::ceil(units * zoom_));
  margin_ = std::max(0, (viewport()->width() - width) / 2);
  across.setRange(0, std::max(0, width - viewport()->width()));
  across.setPageStep(viewport()->width());
  across.setSingleStep(8 * zoom_);
  if (keepRightEdge_) across.setValue(across.maximum());
  QScrollBar& down = *verticalScrollBar();
  down.setRange(0, std::max(0, contentHeight() - viewport()->height()));
  down.setPageStep(viewport()->height());
  down.setSingleStep(rowHeight());
  viewport()->update();
}

// A row has room for the engine's glyphs at the view's zoom, and for the
// fixed font's characters where there are none.
int GameMenuView::rowHeight() const {
  const int glyphRows = profileOf(engine_).font == ValueFont::NewSmallFont ? 18 : 8;
  return std::max(QFontMetrics(textFont_).lineSpacing(), glyphRows * zoom_) + 2;
}

int GameMenuView::rowTop(int r) const {
  if (r <= 0) return 0;
  return clampedInt(titleHeight() + static_cast<long long>(r - 1) * rowHeight());
}

int GameMenuView::rowAt(int y) const {
  return y < titleHeight() ? 0 : 1 + (y - titleHeight()) / rowHeight();
}

int GameMenuView::contentHeight() const {
  return clampedInt(static_cast<long long>(rowTop(static_cast<int>(rows_.size()))) + rowHeight());
}

QRect GameMenuView::rowRect(int r) const {
  return {0, rowTop(r) - verticalScrollBar()->value(), viewport()->width(),
          r == 0 ? titleHeight() : rowHeight()};
}

ShownRow GameMenuView::shownRow(int r) const {
  return rowInRoom(rows_[static_cast<std::size_t>(r)], font_, room_);
}

QString GameMenuView::shownText(int r) const {
  QString text;
  for (const TextRun& run : shownRow(r).runs) text += toQt(runShown(r, run));
  return text;
}

// A run's text as shown: the title's as its big font draws it, each gap a
// blank; an entry's as the small font does.
std::string GameMenuView::runShown(int r, const TextRun& run) const {
  const BigFont* big = GameGlyphs::bigFont();
  if (rows_[static_cast<std::size_t>(r)].kind != GameRow::Kind::Title || big == nullptr) {
    return varnholt::shownText(run.text, font_);
  }
  std::string shown;
  for (std::size_t at = 0; at < run.text.size();) {
    const unsigned char glyph = big->glyphFor(nextCodePoint(run.text, at));
    shown += glyph == 0 ? ' ' : static_cast<char>(glyph);
  }
  return shown;
}

// Notes where rows start for a screen reader, up to row `upTo` (the number
// of rows for all of them). Only a row that may pass the screen's edge is
// cut to be measured, and only a text that is not plain ASCII shown as
// typed is turned into what the font shows.
void GameMenuView::noteRowStarts(int upTo) const {
  if (rowStarts_.empty()) rowStarts_.push_back(0);
  upTo = std::min(upTo, static_cast<int>(rows_.size()));
  for (auto r = static_cast<int>(rowStarts_.size()) - 1; r < upTo; ++r) {
    const GameRow& row = rows_[static_cast<std::size_t>(r)];
    std::size_t bytes = 0;
    for (const TextRun& run : row.runs) bytes += run.text.size();
    const auto unitsShown = [this](const std::string& text) -> long long {
      const bool plain = std::all_of(text.begin(), text.end(),
                                     [this](char c) { return c > 0 && !font_.oddAscii(c); });
      return plain ? static_cast<long long>(text.size())
                   : unitsOf(varnholt::shownText(text, font_));
    };
    long long units = 0;
    if (row.kind == GameRow::Kind::Title) {
      for (const TextRun& run : row.runs) units += unitsOf(runShown(r, run));
    } else if (row.kind == GameRow::Kind::Entry &&
               bytes * static_cast<std::size_t>(font_.mostUnitsPerByte()) >
                   static_cast<std::size_t>(room_)) {
      for (const TextRun& run : shownRow(r).runs) units += unitsShown(run.text);
    } else {
      for (const TextRun& run : row.runs) units += unitsShown(run.text);
    }
    rowStarts_.push_back(clampedInt(rowStarts_.back() + units + 1));
  }
}

int GameMenuView::readableLength() const {
  noteRowStarts(static_cast<int>(rows_.size()));
  return std::max(0, rowStarts_.back() - 1);  // no break after the last row
}

QString GameMenuView::readablePart(int start, int end) const {
  const int length = readableLength();
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  // The rows holding the part: the last that starts at or before each end.
  const auto rowOf = [this](int units) {
    const auto found = std::upper_bound(rowStarts_.begin(), rowStarts_.end() - 1, units);
    return static_cast<int>(found - rowStarts_.begin()) - 1;
  };
  const int first = std::max(0, rowOf(start));
  const int last = std::max(first, rowOf(end));
  QString text;
  for (int r = first; r <= last && r < static_cast<int>(rows_.size()); ++r) {
    if (r > first) text += u'\n';
    text += shownText(r);
  }
  return text.mid(start - rowStarts_[static_cast<std::size_t>(first)], end - start);
}

ReadableText::Range GameMenuView::readableSelection() const {
  if (marked_ < 0 || marked_ >= static_cast<int>(rows_.size())) return {};
  noteRowStarts(marked_ + 1);
  const auto r = static_cast<std::size_t>(marked_);
  return {rowStarts_[r], rowStarts_[r + 1] - 1};
}

std::string GameMenuView::plainText() const {
  std::string text;
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    if (r > 0) text += '\n';
    for (const TextRun& run : shownRow(r).runs) text += runShown(r, run);
  }
  return text;
}

void GameMenuView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  fit();
}

void GameMenuView::mouseDoubleClickEvent(QMouseEvent* event) {
  activate(rowAt(static_cast<int>(event->position().y()) + verticalScrollBar()->value()));
}

void GameMenuView::keyPressEvent(QKeyEvent* event) {
  const int last = static_cast<int>(rows_.size()) - 1;
  const int page = std::max(1, viewport()->height() / rowHeight() - 1);
  const int from = std::max(marked_, 0);
  switch (event->key()) {
    case Qt::Key_Up:
      markRow(std::max(from - 1, 0));
      break;
    case Qt::Key_Down:
      markRow(std::min(marked_ + 1, last));
      break;
    case Qt::Key_PageUp:
      markRow(std::max(from - page, 0));
      break;
    case Qt::Key_PageDown:
      markRow(std::min(from + page, last));
      break;
    case Qt::Key_Home:
      markRow(std::min(0, last));
      break;
    case Qt::Key_End:
      markRow(last);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      activate(marked_);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

void GameMenuView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void GameMenuView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

bool GameMenuView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int r = rowAt(help->pos().y() + verticalScrollBar()->value());
    if (r >= 0 && r < static_cast<int>(rows_.size()) && !rows_[r].problem.empty()) {
      QToolTip::showText(help->globalPos(), toQt(rows_[r].problem), viewport());
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void GameMenuView::activate(int r) {
  if (onRowActivated && r >= 0 && r < static_cast<int>(rows_.size()) && rows_[r].line > 0) {
    onRowActivated(rows_[r].line);
  }
}

void GameMenuView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  painter.fillRect(dirty, Qt::black);
  const int down = verticalScrollBar()->value();
  // A menu narrower than the view stands in its middle.
  painter.translate(margin_ - horizontalScrollBar()->value(), 0);
  const int first = std::max(0, rowAt(dirty.top() + down) - 1);
  const int last = std::min(static_cast<int>(rows_.size()) - 1, rowAt(dirty.bottom() + down) + 1);
  for (int r = first; r <= last; ++r) paintRow(painter, r, rowTop(r) - down);
  QPen edge(QColor(0x70, 0x70, 0x70));
  edge.setStyle(Qt::DotLine);
  painter.setPen(edge);
  for (const double edge : {0.0, static_cast<double>(screen_.width)}) {
    const int x = static_cast<int>(toView(edge));
    if (x >= 0) painter.drawLine(x, dirty.top(), x, dirty.bottom());
  }
}

// The title as the game draws it: centred, in the IWAD's big font at the
// menu's scale, a lowercase letter as its capital; in a larger fixed font
// where there is no IWAD.
void GameMenuView::paintTitle(QPainter& painter, const ShownRow& shown, int top, int height) {
  const BigFont* big = GameGlyphs::bigFont();
  if (big == nullptr) {
    QFont font = textFont_;
    font.setPixelSize(textFont_.pixelSize() * 9 / 5);
    painter.setFont(font);
    const int centre = static_cast<int>(toView(screen_.width / 2.0));
    const int span = static_cast<int>(toView(rightPixels()));
    for (const TextRun& run : shown.runs) {
      const Rgb rgb = rgbOf(run.colour);
      painter.setPen(QColor(rgb.red, rgb.green, rgb.blue));
      painter.drawText(centre - span, top, 2 * span, height, Qt::AlignCenter,
                       toQt(varnholt::shownText(run.text, font_)));
    }
    return;
  }
  int units = 0;
  for (const TextRun& run : shown.runs) units += big->widthOf(run.text);
  double x = (screen_.width - units * scale_) / 2.0;
  const int glyphTop = top + (height - big->height * zoom_) / 2;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const TextRun& run : shown.runs) {
    for (std::size_t at = 0; at < run.text.size();) {
      const char32_t c = nextCodePoint(run.text, at);
      const unsigned char shownAs = big->glyphFor(c);
      const int place = static_cast<int>(std::lround(toView(x)));
      x += big->advanceOf(c) * scale_;
      if (shownAs == 0) continue;
      if (const GlyphImage* glyph = GameGlyphs::bigFontGlyph(shownAs, run.colour)) {
        painter.drawImage(
            QRect(place, glyphTop, glyph->image.width() * zoom_, glyph->image.height() * zoom_),
            glyph->image);
      }
    }
  }
}

void GameMenuView::paintRow(QPainter& painter, int r, int top) {
  const GameRow& row = rows_[static_cast<std::size_t>(r)];
  const int height = r == 0 ? titleHeight() : rowHeight();
  // Row marks span what is in sight, wherever the view is scrolled.
  const int left = horizontalScrollBar()->value() - margin_;
  const int across = viewport()->width();
  if (!row.problem.empty()) {
    painter.fillRect(left, top, across, height, QColor(0x3a, 0x08, 0x08));
    painter.fillRect(left, top, 6, height, QColor(0xff, 0x40, 0x40));
  }
  if (r == marked_) {  // the row of the line under the box's cursor
    painter.fillRect(left + 6, top, across - 6, height, QColor(0x12, 0x3a, 0x38));
    painter.fillRect(left + across - 6, top, 6, height, QColor(0x2b, 0xb3, 0xa3));
    if (hasFocus()) {  // the keyboard is here: Enter goes to this row's line
      painter.setPen(QPen(QColor(0x2b, 0xb3, 0xa3), 1, Qt::DashLine));
      painter.drawRect(left + 6, top, across - 13, height - 1);
    }
  }
  const ShownRow shown = shownRow(r);
  if (row.kind == GameRow::Kind::Title) {
    paintTitle(painter, shown, top, height);
    return;
  }
  painter.setFont(textFont_);
  // The screen's edges cut what passes them, the frame's rows at both ends.
  painter.setClipRect(QRect(QPoint(static_cast<int>(toView(0)), top),
                            QPoint(static_cast<int>(toView(screen_.width)), top + height)));
  // Each glyph pixel is zoom_ by zoom_ of the view's: whole, never shaded.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Each character at its place in the game: the engine's advances, not
  // this font's.
  int units = 0;
  for (const TextRun& run : shown.runs) units += advanceOf(run.text, font_);
  double x = row.kind == GameRow::Kind::Entry ? start_ : screen_.width / 2.0 - units * scale_ / 2.0;
  for (const TextRun& run : shown.runs) {
    const Rgb rgb = rgbOf(run.colour);
    const QColor colour(rgb.red, rgb.green, rgb.blue);
    painter.setPen(colour);
    for (std::size_t at = 0; at < run.text.size();) {
      const std::size_t begin = at;
      const char32_t c = nextCodePoint(run.text, at);
      const std::string_view character = std::string_view(run.text).substr(begin, at - begin);
      font_.forEachDrawn(character, c, [&](ValueFontMetrics::Drawn drawn) {
        const double next = x + drawn.advance * scale_;
        const int place = static_cast<int>(std::lround(toView(x)));
        x = next;
        if (drawn.shown == 0 || drawn.shown == ' ') return;  // a gap
        // The engine's own glyph where the system has it, else this font's.
        const GlyphImage* glyph = GameGlyphs::smallFont(engine_, drawn.shown, run.colour);
        if (glyph != nullptr) {
          const QImage& image = glyph->image;
          const int glyphTop = top + (height - image.height() * zoom_) / 2 + glyph->top * zoom_;
          painter.drawImage(QRect(place + glyph->left * zoom_, glyphTop, image.width() * zoom_,
                                  image.height() * zoom_),
                            image);
        } else {
          std::string shownCharacter;
          appendCodePoint(drawn.shown, shownCharacter);
          const int end = static_cast<int>(std::lround(toView(next)));
          painter.drawText(place, top, 2 * (end - place) + 2, height,
                           Qt::AlignVCenter | Qt::AlignLeft, toQt(shownCharacter));
        }
      });
    }
  }
  painter.setClipping(false);
}

}  // namespace varnholt::gui
