// The menu as the game draws it, painted from the engine's rows.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_view.h"
#include "engine/screen_fit.h"
#include "frontend/qt_readable_text.h"
#include "frontend/toolkit.h"

namespace varnholt::gui {

// The menu as an engine draws it on a chosen screen: black, the title large
// and centred, the rules centred in the header colour, each entry's text
// starting where that engine starts a value, in its colours, and ending
// where the game cuts it, at the dotted right edge of the screen. The view
// shows the part of the screen from the rules' (or the values') left end to
// that edge, each character at its place in the game, in the engine's own
// glyphs scaled whole as the engine's menu scale does: each of their pixels
// one, two, three or more of the view's, as many as the view's width allows.
// When even one does not fit, the view scrolls sideways and opens on the
// screen's right edge, where the game cuts. A row the game shows otherwise
// than typed has a red mark at its left; hovering it tells why. Only the
// rows in sight are cut and painted, so a menu of a million rows shows at
// once. Screen readers read a line per row, as the game shows it, the
// marked row selected.
class GameMenuView : public QAbstractScrollArea, public ReadableText {
 public:
  // The result's view: the rows an engine draws come from `tab` when it is
  // picked.
  explicit GameMenuView(const GameTab& tab);

  // The form's preview: the rows are handed over with draw(rows, ...). It
  // takes the keyboard: the arrows move the mark, Enter activates its row.
  GameMenuView(const QString& objectName, const QString& accessibleName);

  // Told the changelog line of a row activated (double-clicked, or Enter on
  // the marked row).
  std::function<void(std::size_t line)> onRowActivated;

  // Marks the first row of changelog line `line` and scrolls it into sight;
  // 0 marks none.
  void markLine(std::size_t line);

  // Marks row `r` (-1 for none) and scrolls it into sight.
  void markRow(int r);

  // Draws the menu as `engine` shows it on `screen`.
  void draw(Engine engine, const GameScreen& screen);

  // Draws `rows`, as `engine` draws them, on `screen`.
  void draw(std::vector<GameRow> rows, Engine engine, const GameScreen& screen,
            const IwadFont& iwadFont);

  int readableLength() const override;
  QString readablePart(int start, int end) const override;
  Range readableSelection() const override;

  // Where row `r` is drawn in the viewport, as it is scrolled now.
  QRect rowRect(int r) const;

  // The rows' texts as shown, one a line, as Copy takes them.
  std::string plainText() const;

  // How many of the view's pixels each pixel of a glyph takes.
  int zoom() const { return zoom_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void setUp(const QString& objectName, const QString& accessibleName);
  void lay(Engine engine, const GameScreen& screen);
  void fit();
  void activate(int r);
  ShownRow shownRow(int r) const;
  QString shownText(int r) const;
  void noteRowStarts(int upTo) const;

  // The part of the screen shown, in the game's pixels, and where a place
  // of the game is in the view's pixels before scrolling.
  double ruleLeft() const;
  double rightPixels() const;
  double toView(double gamePixels) const;

  int rowHeight() const;
  int titleHeight() const { return 2 * rowHeight(); }
  int rowTop(int r) const;  // from the top of the menu, not scrolled
  int rowAt(int y) const;   // y from the top of the menu
  int contentHeight() const;
  void paintRow(QPainter& painter, int r, int top);
  void paintTitle(QPainter& painter, const ShownRow& shown, int top, int height);
  std::string runShown(int r, const TextRun& run) const;

  std::function<std::vector<GameRow>(Engine)> rowsFor_;
  IwadFont iwadFont_ = freedoomFont();
  ValueFontMetrics font_;
  Engine engine_ = Engine::GZDoom;
  std::vector<GameRow> rows_;
  GameScreen screen_;
  int scale_ = 1;
  int start_ = 0;
  int room_ = 0;
  double left_ = 0;  // the left end of the part shown, as lay() found it
  int zoom_ = 1;
  int margin_ = 0;  // left of the menu, when it is narrower than the view
  int marked_ = -1;
  std::size_t markedLine_ = 0;
  bool keepRightEdge_ = true;   // sideways, the view follows the screen's edge until scrolled
  QFont textFont_;              // for characters the engine's glyphs lack
  double advancePerPixel_ = 0;  // of the fixed font's 'M'
  // Where each row starts in what a screen reader reads, noted as far as
  // it was asked for since the rows last changed.
  mutable std::vector<int> rowStarts_;
};

}  // namespace varnholt::gui
