// The menu as the game draws it, painted from the engine's rows.
#pragma once

#include <QAccessible>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_view.h"
#include "engine/screen_fit.h"
#include "engine/text_ops.h"
#include "frontend/qt_game_glyphs.h"
#include "frontend/qt_readable_text.h"
#include "frontend/qt_support.h"
#include "frontend/toolkit.h"

namespace varnholt::gui {

// The menu as an engine draws it on a chosen screen: black, the title large
// and centred, the rules centred in the header colour, each entry's text
// starting where that engine starts a value, in its colours, and ending
// where the game cuts it, at the dotted right edge of the screen. The view
// shows the part of the screen from the rules' (or the values') left end to
// that edge, scaled to its width, each character at its place in the game's
// pixels. A row the game shows otherwise than typed has a red mark at its
// left; hovering it tells why. Screen readers read a line per row, as the
// game shows it, the marked row selected.
class GameMenuView : public QWidget, public ReadableText {
 public:
  // The result's view: the rows an engine draws come from `tab` when it is
  // picked.
  explicit GameMenuView(const GameTab& tab)
      : rowsFor_(tab.rowsFor),
        iwadFont_(tab.iwadFont),
        font_(profileOf(tab.engines.front()), tab.iwadFont) {
    setObjectName("gameView");
    setAccessibleName("In the game");
    setMouseTracking(true);
    show(tab.engines.front(), tab.screens.front());
  }

  // The form's preview: the rows are handed over with show(rows, ...). It
  // takes the keyboard: the arrows move the mark, Enter activates its row.
  GameMenuView(const QString& objectName, const QString& accessibleName)
      : font_(profileOf(Engine::GZDoom), iwadFont_) {
    setObjectName(objectName);
    setAccessibleName(accessibleName);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

  // Marks the first row of changelog line `line` and scrolls it into sight
  // when the view sits in a scroll area; 0 marks none.
  void markLine(std::size_t line) {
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

  // Told the changelog line of a row activated (double-clicked, or Enter on
  // the marked row).
  std::function<void(std::size_t line)> onRowActivated;

  // Marks row `r` (-1 for none) and scrolls it into sight when the view sits
  // in a scroll area.
  void markRow(int r) {
    marked_ = r;
    if (marked_ >= 0) {
      if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, readableSelection().start);
        QAccessible::updateAccessibility(&moved);
      }
      for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
          scroll->ensureVisible(0, rowTop(marked_) + rowHeight() / 2, 0, 2 * rowHeight());
          break;
        }
      }
    }
    update();
  }

  // Draws the menu as `engine` shows it on `screen`.
  void show(Engine engine, const GameScreen& screen) {
    if (rowsFor_ && (rows_.empty() || engine != engine_)) rows_ = rowsFor_(engine);
    lay(engine, screen);
  }

  // Draws `rows`, as `engine` draws them, on `screen`.
  void show(std::vector<GameRow> rows, Engine engine, const GameScreen& screen,
            const IwadFont& iwadFont) {
    rows_ = std::move(rows);
    iwadFont_ = iwadFont;
    lay(engine, screen);
    markLine(markedLine_);
  }

  const QString& readableText() const override {
    if (!readable_) {
      readable_.emplace();
      rowStarts_.clear();
      rowStarts_.reserve(shown_.size());
      for (std::size_t r = 0; r < shown_.size(); ++r) {
        if (r > 0) *readable_ += u'\n';
        rowStarts_.push_back(static_cast<int>(readable_->size()));
        for (const TextRun& run : shown_[r].runs) *readable_ += toQt(shownText(run.text, font_));
      }
    }
    return *readable_;
  }

  Range readableSelection() const override {
    const QString& text = readableText();
    if (marked_ < 0 || marked_ >= static_cast<int>(rowStarts_.size())) return {};
    const auto r = static_cast<std::size_t>(marked_);
    const int end =
        r + 1 < rowStarts_.size() ? rowStarts_[r + 1] - 1 : static_cast<int>(text.size());
    return {rowStarts_[r], end};
  }

  // Where row `r` is drawn in the view.
  QRect rowRect(int r) const {
    return {0, rowTop(r), width(), r == 0 ? titleHeight() : rowHeight()};
  }

  // The rows' texts as shown, one a line, as Copy takes them.
  std::string plainText() const {
    std::string text;
    for (std::size_t r = 0; r < shown_.size(); ++r) {
      if (r > 0) text += '\n';
      for (const TextRun& run : shown_[r].runs) text += shownText(run.text, font_);
    }
    return text;
  }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    activate(rowAt(static_cast<int>(event->position().y())));
  }

  void keyPressEvent(QKeyEvent* event) override {
    const int last = static_cast<int>(rows_.size()) - 1;
    const int page = std::max(1, height() / rowHeight() - 1);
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
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
  }

  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QWidget::focusOutEvent(event);
    update();
  }

 private:
  void lay(Engine engine, const GameScreen& screen) {
    engine_ = engine;
    font_ = ValueFontMetrics(profileOf(engine), iwadFont_);
    screen_ = screen;
    const EngineProfile& profile = profileOf(engine);
    scale_ = menuScale(profile, screen);
    start_ = valueStartPixel(profile, screen);
    room_ = entryRoom(profile, screen);
    shown_.clear();
    shown_.reserve(rows_.size());
    for (const GameRow& row : rows_) shown_.push_back(rowInRoom(row, font_, room_));
    setMinimumWidth(static_cast<int>((rightPixels() - leftPixels()) * 0.3));
    readable_.reset();
    fitFont();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    fitFont();
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    const int first = std::max(0, rowAt(event->rect().top()) - 1);
    const int last =
        std::min(static_cast<int>(rows_.size()) - 1, rowAt(event->rect().bottom()) + 1);
    for (int r = first; r <= last; ++r) paintRow(painter, r);
    QPen edge(QColor(0x70, 0x70, 0x70));
    edge.setStyle(Qt::DotLine);
    painter.setPen(edge);
    for (const int x : {toPixels(0), toPixels(screen_.width)}) {
      if (x >= 0) painter.drawLine(x, event->rect().top(), x, event->rect().bottom());
    }
  }

  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      const int r = rowAt(help->pos().y());
      if (r >= 0 && r < static_cast<int>(rows_.size()) && !rows_[r].problem.empty()) {
        QToolTip::showText(help->globalPos(), toQt(rows_[r].problem), this);
      } else {
        QToolTip::hideText();
        event->ignore();
      }
      return true;
    }
    return QWidget::event(event);
  }

 private:
  void activate(int r) {
    if (onRowActivated && r >= 0 && r < static_cast<int>(rows_.size()) && rows_[r].line > 0) {
      onRowActivated(rows_[r].line);
    }
  }

  int advance(std::string_view bytes) const {
    std::size_t at = 0;
    const char32_t c = varnholt::nextCodePoint(bytes, at);
    return font_.glyph(bytes, c).advance;
  }
  int widthOf(std::string_view text) const { return advanceOf(text, font_); }

  // The part of the screen shown, in the game's pixels.
  // The frame's rows are centred; they may pass the screen's left edge too.
  double ruleLeft() const {
    for (const GameRow& row : rows_) {
      if (row.kind != GameRow::Kind::Rule) continue;
      int units = 0;
      for (const TextRun& run : row.runs) units += widthOf(run.text);
      return std::max(0.0, screen_.width / 2.0 - units * scale_ / 2.0);
    }
    return start_;
  }
  double leftPixels() const { return std::min<double>(ruleLeft(), start_) - 16.0 * scale_; }
  double rightPixels() const { return screen_.width + 16.0 * scale_; }
  double unit() const { return width() / (rightPixels() - leftPixels()); }
  int toPixels(double pixels) const { return static_cast<int>((pixels - leftPixels()) * unit()); }

  // A fixed font whose characters are about as wide as the game's 8 units.
  // Its advance grows with its size, so one measure gives the size, and a
  // step or two down mends the rounding; each size measured costs a lookup
  // of the system's fonts.
  void fitFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    const double wanted = 8 * scale_ * unit();
    const auto advanceAt = [&font](int pixels) {
      font.setPixelSize(pixels);
      return QFontMetricsF(font).horizontalAdvance(u'M');
    };
    if (advancePerPixel_ <= 0) advancePerPixel_ = advanceAt(kMeasuredPixels) / kMeasuredPixels;
    int size = std::clamp(static_cast<int>(wanted / advancePerPixel_), kSmallestPixels, 95);
    while (size > kSmallestPixels && advanceAt(size) > wanted) --size;
    font.setPixelSize(size);
    if (font != this->font()) setFont(font);
    setMinimumHeight(rowTop(static_cast<int>(rows_.size())) + rowHeight());
    update();
  }

  // A row has room for the engine's glyphs at the game's scale, and for
  // this font's characters where there are none.
  int rowHeight() const {
    const int glyphRows = profileOf(engine_).font == ValueFont::NewSmallFont ? 16 : 8;
    const double glyphHeight = glyphRows * scale_ * unit();
    return std::max(fontMetrics().lineSpacing(), static_cast<int>(std::ceil(glyphHeight))) + 2;
  }
  int titleHeight() const { return 2 * rowHeight(); }
  int rowTop(int r) const { return r == 0 ? 0 : titleHeight() + (r - 1) * rowHeight(); }
  int rowAt(int y) const { return y < titleHeight() ? 0 : 1 + (y - titleHeight()) / rowHeight(); }

  void paintRow(QPainter& painter, int r) {
    const GameRow& row = rows_[r];
    const std::vector<TextRun>& runs = shown_[r].runs;
    const int top = rowTop(r);
    const int height = r == 0 ? titleHeight() : rowHeight();
    if (!row.problem.empty()) {
      painter.fillRect(0, top, width(), height, QColor(0x3a, 0x08, 0x08));
      painter.fillRect(0, top, 6, height, QColor(0xff, 0x40, 0x40));
    }
    if (r == marked_) {  // the row of the line under the box's cursor
      painter.fillRect(6, top, width() - 6, height, QColor(0x12, 0x3a, 0x38));
      painter.fillRect(width() - 6, top, 6, height, QColor(0x2b, 0xb3, 0xa3));
      if (hasFocus()) {  // the keyboard is here: Enter goes to this row's line
        painter.setPen(QPen(QColor(0x2b, 0xb3, 0xa3), 1, Qt::DashLine));
        painter.drawRect(6, top, width() - 13, height - 1);
      }
    }
    if (row.kind == GameRow::Kind::Title) {
      // The title is in the game's big font; only its place matters here.
      QFont big = font();
      big.setPixelSize(font().pixelSize() * 9 / 5);
      painter.setFont(big);
      const int centre = toPixels(screen_.width / 2.0);
      for (const TextRun& run : runs) {
        const Rgb rgb = rgbOf(run.colour);
        painter.setPen(QColor(rgb.red, rgb.green, rgb.blue));
        painter.drawText(centre - width(), top, 2 * width(), height, Qt::AlignCenter,
                         toQt(shownText(run.text, font_)));
      }
      return;
    }
    painter.setFont(font());
    // The screen's edges cut what passes them, the frame's rows at both ends.
    painter.setClipRect(
        QRect(QPoint(toPixels(0), top), QPoint(toPixels(screen_.width), top + height)));
    // Glyphs drawn smaller than the game's pixels are shaded, not thinned.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale_ * unit() < 1.0);
    // Each character at its place in the game: the engine's advances, not
    // this font's.
    int units = 0;
    for (const TextRun& run : runs) units += widthOf(run.text);
    double x =
        row.kind == GameRow::Kind::Entry ? start_ : screen_.width / 2.0 - units * scale_ / 2.0;
    for (const TextRun& run : runs) {
      const Rgb rgb = rgbOf(run.colour);
      painter.setPen(QColor(rgb.red, rgb.green, rgb.blue));
      const QColor colour(rgb.red, rgb.green, rgb.blue);
      for (std::size_t at = 0; at < run.text.size();) {
        const std::size_t begin = at;
        const char32_t c = varnholt::nextCodePoint(run.text, at);
        const std::string_view character = std::string_view(run.text).substr(begin, at - begin);
        font_.forEachDrawn(character, c, [&](ValueFontMetrics::Drawn drawn) {
          const double next = x + drawn.advance * scale_;
          const int left = toPixels(x);
          x = next;
          if (drawn.shown == 0 || drawn.shown == ' ') return;  // a gap
          // The engine's own glyph where the system has it, at the game's
          // size as far as the row has room; else this font's.
          const QImage* glyph =
              profileOf(engine_).font == ValueFont::NewSmallFont
                  ? GameGlyphs::unifont(drawn.shown, colour)
              : drawn.shown < 256
                  ? GameGlyphs::iwadPatch(static_cast<unsigned char>(drawn.shown), colour)
                  : nullptr;
          if (glyph != nullptr) {
            const double pixel =
                std::min(scale_ * unit(), static_cast<double>(height) / (glyph->height() + 2));
            const double glyphTop = top + (height - glyph->height() * pixel) / 2;
            painter.drawImage(
                QRectF(left, glyphTop, glyph->width() * pixel, glyph->height() * pixel), *glyph);
          } else {
            std::string shown;
            appendCodePoint(drawn.shown, shown);
            painter.drawText(left, top, 2 * (toPixels(next) - left) + 2, height,
                             Qt::AlignVCenter | Qt::AlignLeft, toQt(shown));
          }
        });
      }
    }
    painter.setClipping(false);
  }

  std::function<std::vector<GameRow>(Engine)> rowsFor_;
  IwadFont iwadFont_ = freedoomFont();
  ValueFontMetrics font_;
  Engine engine_ = Engine::GZDoom;
  std::vector<GameRow> rows_;
  std::vector<ShownRow> shown_;
  GameScreen screen_;
  int scale_ = 1;
  int start_ = 0;
  int room_ = 0;
  int marked_ = -1;
  std::size_t markedLine_ = 0;
  static constexpr int kMeasuredPixels = 64;
  static constexpr int kSmallestPixels = 6;
  double advancePerPixel_ = 0;  // of the fixed font's 'M'
  // What a screen reader reads, made when first asked for after a change.
  mutable std::optional<QString> readable_;
  mutable std::vector<int> rowStarts_;
};

}  // namespace varnholt::gui
