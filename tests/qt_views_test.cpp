// The hand-drawn views on their own: what a screen reader reads of a long
// text, part by part, and how the game's view scales its glyphs.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <set>
#include <string>

#include "engine/game_view.h"
#include "engine/text_model.h"
#include "frontend/qt_game_glyphs.h"
#include "frontend/qt_game_view.h"
#include "frontend/qt_text_view.h"

namespace varnholt::gui {
namespace {

// A screen reader reads any part of the result's text as the whole text's
// UTF-16 holds it, across the view's marks every 64 KiB and through
// characters of two UTF-16 units, though the view never makes all of it.
TEST(QtViews, TextViewReadsEachPartAsTheWholeHoldsIt) {
  std::string text;
  for (int i = 0; text.size() < 300'000; ++i) {
    text += "OptionValue v1a_" + std::to_string(i) + "{0, \"caf\u00e9 \U0001F600 \u4e2d\"}\n";
  }
  TextView view(text);
  const QString whole = QString::fromStdString(text);
  ASSERT_EQ(view.readableLength(), whole.size());
  const int n = static_cast<int>(whole.size());
  const std::pair<int, int> parts[] = {
      {0, 0},     {0, 1}, {0, 40}, {65'530, 65'560}, {131'000, 140'000},
      {n - 3, n}, {n, n}, {0, n},  {12, 13},
  };
  std::set<int> insidePairs;  // offsets between the two units of a character
  for (int i = 1; i < 200; ++i) {
    if (whole[i].isLowSurrogate()) insidePairs.insert(i);
  }
  ASSERT_FALSE(insidePairs.empty());
  const int inside = *insidePairs.begin();
  for (const auto& [start, end] : parts) {
    EXPECT_EQ(view.readablePart(start, end), whole.mid(start, end - start)) << start << ".." << end;
  }
  EXPECT_EQ(view.readablePart(inside, inside + 5), whole.mid(inside, 5));
  EXPECT_EQ(view.readablePart(inside - 3, inside), whole.mid(inside - 3, 3));
}

// The game's view scales each glyph pixel to whole pixels of its own, as
// many as its width allows and never fewer than one: every pixel drawn is
// the background, a row's ground or a run's own colour, never a shade
// between; too narrow for one, it scrolls sideways from the screen's edge.
TEST(QtViews, GameViewScalesGlyphsWhole) {
  ConversionSettings settings;
  const std::string changelog = "==S\n-" + std::string(50, 'W');  // whole on the screen
  GameMenuView view("view", "view");
  view.draw(gameMenu(settings, splitContentLines(changelog), Engine::GZDoom), Engine::GZDoom,
            GameScreen{1920, 1080}, freedoomFont());
  struct Case {
    int width;
    int zoom;
    bool scrolls;
  };
  for (const Case& c :
       {Case{500, 1, true}, Case{900, 1, false}, Case{1600, 2, false}, Case{2400, 3, false}}) {
    SCOPED_TRACE(c.width);
    view.resize(c.width, 600);
    view.QWidget::show();
    QApplication::processEvents();
    EXPECT_EQ(view.zoom(), c.zoom);
    const QScrollBar& across = *view.horizontalScrollBar();
    EXPECT_EQ(across.maximum() > 0, c.scrolls);
    EXPECT_EQ(across.value(), across.maximum());
    // The item's row, below the title, a rule, an empty row and the
    // section: only black and the item's colour are drawn there.
    const QRect row = view.rowRect(4).adjusted(10, 1, -10, -1);
    ASSERT_TRUE(view.viewport()->rect().contains(row));
    const QImage image = view.viewport()->grab(row).toImage();
    // The subsection prefix's \cj: the glyph's own shades of white.
    const GlyphImage* w = GameGlyphs::smallFont(Engine::GZDoom, U'W', TextColour::White);
    ASSERT_NE(w, nullptr);
    std::set<QRgb> shades;
    for (int y = 0; y < w->image.height(); ++y) {
      for (int x = 0; x < w->image.width(); ++x) {
        if (qAlpha(w->image.pixel(x, y)) != 0) shades.insert(w->image.pixel(x, y) | 0xFF000000u);
      }
    }
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) | 0xFF000000u);
    }
    colours.erase(qRgb(0, 0, 0));
    colours.erase(qRgb(0x70, 0x70, 0x70));  // the screen's dotted edge
    EXPECT_EQ(colours, shades);
  }
}

}  // namespace
}  // namespace varnholt::gui
