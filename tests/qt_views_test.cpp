// The hand-drawn views on their own: what a screen reader reads of a long
// text, part by part, and how the game's view scales its glyphs.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_view.h"
#include "engine/text_model.h"
#include "frontend/qt_game_glyphs.h"
#include "frontend/qt_game_view.h"
#include "frontend/qt_text_view.h"
#include "mod/engine_fonts.h"
#include "mod/mod_archive.h"

namespace varnholt::gui {
namespace {

std::string freedoomWad() {
  std::ifstream file("/usr/share/games/doom/freedoom2.wad", std::ios::binary);
  return file ? std::string(std::istreambuf_iterator<char>(file), {}) : std::string();
}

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

// A Doom patch of one column per string, each one post from the top.
std::string patch(const std::vector<std::string>& columns) {
  const auto u16 = [](std::size_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
  };
  std::string head = u16(columns.size()) + u16(columns.front().size()) + u16(0) + u16(0);
  std::string body;
  for (const std::string& column : columns) {
    head += u16(8 + 4 * columns.size() + body.size()) + u16(0);
    body += std::string{0, static_cast<char>(column.size()), 0} + column + std::string{0, -1};
  }
  return head + body;
}

std::string zipOf(std::initializer_list<std::pair<std::string_view, std::string>> entries) {
  std::vector<mod::ChangelogFile> files;
  for (const auto& [name, bytes] : entries) files.push_back({name, bytes});
  const mod::ChangelogPk3 pk3 = mod::changelogPk3(files);
  EXPECT_EQ(pk3.error, "");
  return pk3.bytes;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The engine's own pk3 in the engines' layout: NewSmallFont's .hex font and
// small-font glyphs by byte, by code point, under Doom's filter folder and
// not under another game's; the rest is left alone.
TEST(QtViews, ReadsTheFontsOfAnEnginesPk3) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "enginefonts";
  std::filesystem::remove_all(folder);
  const std::string hex = "0041:" + std::string(32, 'F') + "\n";
  writeFile(folder / "zandronum.pk3", zipOf({{"engine/newconsolefont.hex", hex},
                                             {"graphics/STCFN197.lmp", "ring"},
                                             {"fonts/defsmallfont/0410.lmp", "a"},
                                             {"filter/doom.id/graphics/stcfn209.lmp", "tilde"},
                                             {"filter/heretic/graphics/stcfn191.lmp", "heretic's"},
                                             {"graphics/stcfn032.lmp", "a space"},
                                             {"fonts/defsmallfont/zz00.lmp", "no code"},
                                             {"menudef.txt", "OptionMenu"}}));
  const mod::EngineFonts fonts = mod::readEngineFonts((folder / "zandronum.pk3").string());
  EXPECT_EQ(fonts.error, "");
  EXPECT_EQ(fonts.hexFont, hex);
  const std::vector<std::pair<char32_t, std::string>> glyphs{
      {U'Å', "ring"}, {U'А', "a"}, {U'Ñ', "tilde"}};
  EXPECT_EQ(fonts.smallFontGlyphs, glyphs);
  writeFile(folder / "broken.pk3", "PK\3\4 not really");
  EXPECT_NE(mod::readEngineFonts((folder / "broken.pk3").string()).error, "");
  EXPECT_NE(mod::readEngineFonts((folder / "none.pk3").string()).error, "");
}

// The view draws with the fonts of the engine found on the PATH: a
// stand-in "zandronum" with its zandronum.pk3 beside it gives its own Ñ,
// a "gzdoom" whose pk3 is in a folder the engines install to gives its
// .hex font's shapes. Without them, Unifont's and the IWAD's.
TEST(QtViews, DrawsWithTheFoundEnginesOwnGlyphs) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "enginepath";
  std::filesystem::remove_all(folder);
  for (const char* program : {"zandronum", "gzdoom"}) {
    writeFile(folder / "bin" / program, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(folder / "bin" / program, std::filesystem::perms::owner_all);
  }
  const std::string tilde = patch({"\x60\x60", "\x70"});
  writeFile(folder / "bin" / "zandronum.pk3", zipOf({{"graphics/stcfn209.lmp", tilde}}));
  const std::string hex = "0041:" + std::string(30, '0') + "FF\n";  // a bar at the bottom
  writeFile(folder / "bin" / "gzdoom.pk3", zipOf({{"newconsolefont.hex", hex}}));
  const std::string pathBefore = qEnvironmentVariable("PATH").toStdString();
  struct Restore {
    std::string path;
    ~Restore() {
      setenv("PATH", path.c_str(), 1);
      GameGlyphs::forget();
    }
  } restore{pathBefore};
  setenv("PATH", (folder / "bin").c_str(), 1);
  GameGlyphs::forget();

  EXPECT_EQ(GameGlyphs::enginePk3(Engine::Zandronum), (folder / "bin" / "zandronum.pk3").string());
  EXPECT_EQ(GameGlyphs::enginePk3(Engine::ZDoom), std::nullopt);
  const GlyphImage* own = GameGlyphs::smallFont(Engine::Zandronum, U'Ñ', TextColour::Gold);
  if (!freedoomWad().empty()) {
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->image.width(), 2);
    EXPECT_EQ(own->image.height(), 2);
    EXPECT_EQ(qAlpha(own->image.pixel(1, 1)), 0);  // below the short column: clear
  }
  const GlyphImage* a = GameGlyphs::smallFont(Engine::GZDoom, U'A', TextColour::White);
  ASSERT_NE(a, nullptr);
  const GlyphPixels expected = newSmallFontGlyph(hexFontBitmap(hex, U'A'));
  ASSERT_EQ(a->image.size(), QSize(expected.width, expected.height));
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const int level = expected.at(x, y);
      const Rgb rgb = shadeOf(TextColour::White, level < 0 ? 0 : level);
      EXPECT_EQ(a->image.pixel(x, y), level < 0 ? 0u : qRgb(rgb.red, rgb.green, rgb.blue))
          << x << "," << y;
    }
  }
  // A code point the engine's font lacks is not taken from Unifont.
  EXPECT_EQ(GameGlyphs::smallFont(Engine::GZDoom, U'B', TextColour::White), nullptr);
}

// The title and the frame as the game draws them, here Zandronum's: the
// big font's red and the small font's gold, each pixel one of the glyph's
// own shades, whole.
TEST(QtViews, TheTitleAndFrameAreInTheGamesFontsAndColours) {
  if (freedoomWad().empty()) GTEST_SKIP() << "Debian's freedoom package is not installed";
  ConversionSettings settings;
  settings.engines = EngineSet(Engine::Zandronum);
  settings.safeIdentifiers = settings.asTyped = true;
  GameMenuView view("view", "view");
  view.resize(1300, 600);
  view.QWidget::show();
  view.draw(gameMenu(settings, splitContentLines("==S\n-item"), Engine::Zandronum),
            Engine::Zandronum, GameScreen{1280, 720}, freedoomFont());
  QApplication::processEvents();
  EXPECT_EQ(view.plainText().substr(0, 14), "V1A CHANGELOG\n");
  struct Case {
    int row;
    TextColour colour;
    std::string glyphs;  // whose shades may show
  };
  const BigFont* big = GameGlyphs::bigFont();
  ASSERT_NE(big, nullptr);
  for (const Case& c : {Case{0, TextColour::Red, "V1ACHANGELO"}, Case{1, TextColour::Gold, "="}}) {
    SCOPED_TRACE(c.row);
    // Black, the screen's dotted edge, and the mark of the title row's
    // settings problems.
    std::set<QRgb> shades{qRgb(0, 0, 0), qRgb(0x70, 0x70, 0x70), qRgb(0x3a, 0x08, 0x08),
                          qRgb(0xff, 0x40, 0x40)};
    for (const char glyph : c.glyphs) {
      const GlyphImage* image =
          c.row == 0 ? GameGlyphs::bigFontGlyph(static_cast<unsigned char>(glyph), c.colour)
                     : GameGlyphs::smallFont(Engine::Zandronum, U'=', c.colour);
      ASSERT_NE(image, nullptr);
      for (int y = 0; y < image->image.height(); ++y) {
        for (int x = 0; x < image->image.width(); ++x) {
          if (qAlpha(image->image.pixel(x, y)) != 0) shades.insert(image->image.pixel(x, y));
        }
      }
    }
    const QImage drawn = view.viewport()->grab(view.rowRect(c.row)).toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) colours.insert(drawn.pixel(x, y) | 0xFF000000u);
    }
    EXPECT_GT(colours.size(), 4u);
    for (const QRgb colour : colours) EXPECT_TRUE(shades.count(colour)) << std::hex << colour;
  }
}

}  // namespace
}  // namespace varnholt::gui
