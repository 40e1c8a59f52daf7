#include "engine/game_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/changelog_to_menu.h"
#include "engine/game_view.h"
#include "engine/menu_check.h"
#include "engine/screen_fit.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

// What each engine draws for a character with Freedoom's font, as the
// engines were seen to draw it: a glyph's character for each glyph, a blank
// for each gap, and how far the whole advances.
TEST(GameFont, DrawsEachCharacterAsTheEngineDoes) {
  struct Case {
    const char* name;
    Engine engine;
    std::string character;
    std::string shown;
    int advance;
  };
  const Case cases[] = {
      // Zandronum and ZDoom: one glyph per byte of the UTF-8.
      {"lowercase takes the capital", Engine::Zandronum, "a", "A", 9},
      {"no tilde in Freedoom", Engine::Zandronum, "~", " ", 4},
      {"the pipe is lost in the engine's move of STCFN121", Engine::Zandronum, "|", " ", 4},
      {"braces and the backquote are drawn", Engine::ZDoom, "{`}", "{`}", 7 + 4 + 7},
      {"sharp s: C3 as A, 9F as Y", Engine::Zandronum, "ß", "AY", 9 + 8},
      {"o umlaut: B6 has no glyph", Engine::Zandronum, "ö", "A ", 9 + 4},
      {"Pe: D0 as D, 9F as Y", Engine::Zandronum, "П", "DY", 8 + 8},
      {"er: D1 is the pk3's N with tilde", Engine::Zandronum, "р", "Ñ ", 8 + 4},
      {"es: the same", Engine::ZDoom, "с", "Ñ ", 8 + 4},
      {"pe: BF is the pk3's inverted question mark", Engine::Zandronum, "п", "D¿", 8 + 8},
      {"U acute: 9A is a gap as wide as S", Engine::Zandronum, "Ú", "A ", 9 + 8},
      {"S cedilla: C5 is the pk3's A ring, 9E a gap as wide as Z", Engine::Zandronum, "Ş", "Å ",
       8 + 7},
      {"a kanji: every byte a gap", Engine::Zandronum, "日", "   ", 4 + 4 + 4},
      // LZDoom 3.88: UTF-8, with game_support.pk3's glyphs.
      {"its own sharp s", Engine::LZDoom388, "ß", "ß", 8},
      {"o umlaut's capital", Engine::LZDoom388, "ö", "Ö", 8},
      {"Cyrillic capitals", Engine::LZDoom388, "привет", "ПРИВЕТ", 6 * 8},
      {"yo", Engine::LZDoom388, "ё", "Ё", 8},
      {"yi stands in as I diaeresis", Engine::LZDoom388, "ї", "Ï", 8},
      {"l stroke has no glyph: its base letter", Engine::LZDoom388, "ł", "L", 7},
      {"typographic quotes as the straight one", Engine::LZDoom388, "“", "\"", 7},
      {"y diaeresis as Y", Engine::LZDoom388, "ÿ", "Y", 8},
      {"the pipe moved to its place", Engine::LZDoom388, "|", "|", 4},
      {"no tilde either", Engine::LZDoom388, "~", " ", 4},
      {"a kanji is a gap", Engine::LZDoom388, "日", " ", 4},
      // GZDoom draws what it gets.
      {"GZDoom's font has it all", Engine::GZDoom, "ö|~", "ö|~", 24},
      {"a double-width character", Engine::GZDoom, "日", "日", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ValueFontMetrics font(profileOf(c.engine), freedoomFont());
    EXPECT_EQ(shownText(c.character, font), c.shown);
    EXPECT_EQ(advanceOf(c.character, font), c.advance);
  }
}

// An IWAD whose font has an "x" and a "z" has a real "y" at STCFN121, and
// its STCFN124 is the pipe, in every engine.
TEST(GameFont, AnIwadWithXAndZKeepsItsYAndPipe) {
  IwadFont iwad = freedoomFont();
  iwad.widths['x'] = 7;
  iwad.widths['y'] = 6;
  iwad.widths['z'] = 7;
  iwad.widths['|'] = 3;
  for (const Engine engine : {Engine::Zandronum, Engine::LZDoom388}) {
    SCOPED_TRACE(profileOf(engine).name);
    const ValueFontMetrics font(profileOf(engine), iwad);
    EXPECT_EQ(shownText("xyz|", font), "xyz|");
    EXPECT_EQ(advanceOf("|", font), 3);
    EXPECT_EQ(advanceOf("y", font), 6);
  }
}

std::vector<MenuProblem> glyphProblems(Engine engine, const std::string& line) {
  ConversionSettings settings;
  settings.engines = EngineSet(engine);
  std::vector<MenuProblem> found;
  for (MenuProblem& p : findMenuProblems(settings, splitContentLines("==S\n" + line))) {
    if (p.kind == ProblemKind::GlyphNotInFont) found.push_back(std::move(p));
  }
  return found;
}

// A line is warned about exactly when an engine shows one of its characters
// otherwise than typed or as its capital, in words the game bears out.
TEST(GameFont, WarnsForEveryCharacterShownOtherwise) {
  struct Case {
    const char* name;
    Engine engine;
    std::string line;
    std::string message;  // empty: no warning
  };
  const Case cases[] = {
      {"German as LZDoom shows it", Engine::LZDoom388, "-Straße, Größe, Übersicht", ""},
      {"Russian as LZDoom shows it", Engine::LZDoom388, "-Привет", ""},
      {"French as LZDoom shows it", Engine::LZDoom388, "-déjà vu", ""},
      {"the tilde", Engine::LZDoom388, "-Open the console with ~ (tilde)",
       "the line holds \"~\", which the small font lacks: in the game it shows \"~\" as a gap."},
      {"the pipe in Zandronum", Engine::Zandronum, "-Pipes: a|b|c",
       "the line holds \"|\", which the small font lacks: in the game it shows \"|\" as a gap."},
      {"the pipe in LZDoom", Engine::LZDoom388, "-Pipes: a|b|c", ""},
      {"a letter shown as its base", Engine::LZDoom388, "-Łódź",
       "the line holds \"Ł\", \"ź\", which the small font lacks: in the game it shows \"Ł\" as "
       "\"L\", \"ź\" as \"Z\"."},
      {"bytes in Zandronum", Engine::Zandronum, "-Straße",
       "the line holds \"ß\", which the engine draws byte by byte: in the game it shows \"ß\" as "
       "\"AY\"."},
      {"bytes and a missing sign", Engine::ZDoom, "-~Привет",
       "the line holds \"~\", \"П\", \"р\", \"и\" and 3 more, which the small font lacks or the "
       "engine draws byte by byte: in the game it shows \"~\" as a gap, \"П\" as \"DY\", \"р\" as "
       "\"Ñ\" and a gap, \"и\" as \"D\" and a gap."},
      {"plain ASCII", Engine::Zandronum, "-Fixed {the} `shotgun`", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = glyphProblems(c.engine, c.line);
    if (c.message.empty()) {
      EXPECT_TRUE(found.empty()) << found.front().message;
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 2u);
    EXPECT_NE(found[0].message.find(c.message), std::string::npos) << found[0].message;
  }
}

std::string ruleOf(const std::string& menu) {
  const std::size_t start = menu.find("StaticText \"=") + 12;
  return menu.substr(start, menu.find('"', start) - start);
}

// The frame's two rows of "=" are centred, and a screen narrower than them
// cuts them at both ends: wrapping to the screens writes a frame that fits
// them all, and without it the cut is warned about once, in numbers the
// game bears out.
TEST(GameFont, TheFrameFitsOrIsWarned) {
  struct Case {
    const char* name;
    const char* engines;
    std::vector<GameScreen> screens;
    std::size_t wrappedRule;
    std::string warning;  // without wrapping; empty: none
  };
  const Case cases[] = {
      {"GZDoom shows all of it", "gzdoom", {{1280, 720}, {1920, 1080}, {800, 600}}, 63, ""},
      {"the classic engines cut it",
       "all",
       {{1280, 720}, {1920, 1080}, {800, 600}},
       57,
       "it shows 60 of 63 \"=\" whole on 1280x720, 57 on 800x600 in LZDoom 3.88, Zandronum and "
       "ZDoom."},
      {"a wide screen has room", "zandronum", {{1920, 1080}}, 63, ""},
      {"the most used screens",
       "zdoom",
       {defaultScreens().begin(), defaultScreens().end()},
       54,
       "it shows 59 of 63 \"=\" whole on 2560x1440, 59 on 3840x2160, 53 on 1920x1200 in ZDoom."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionSettings settings;
    settings.engines = *parseEngineList(c.engines);
    settings.screens = c.screens;
    const auto lines = splitContentLines("==S\n-x");
    std::vector<MenuProblem> frames;
    for (MenuProblem& p : findMenuProblems(settings, lines)) {
      if (p.kind == ProblemKind::FrameCut) frames.push_back(std::move(p));
    }
    EXPECT_EQ(ruleOf(changelogToMenu(settings, lines)), std::string(63, '='));
    if (c.warning.empty()) {
      EXPECT_TRUE(frames.empty()) << frames.front().message;
    } else {
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0].line, 0u);
      EXPECT_NE(frames[0].message.find(c.warning), std::string::npos) << frames[0].message;
    }

    settings.wrapToScreens = true;
    const std::string wrapped = changelogToMenu(settings, lines);
    EXPECT_EQ(ruleOf(wrapped), std::string(c.wrappedRule, '='));
    EXPECT_EQ(ruleOf(wrapped.substr(wrapped.find("StaticText \"=") + 1)), ruleOf(wrapped));
    for (const MenuProblem& p : findMenuProblems(settings, lines)) {
      EXPECT_NE(p.kind, ProblemKind::FrameCut) << p.message;
    }
    const auto rows =
        gameMenu(settings, lines,
                 settings.engines == EngineSet(Engine::GZDoom) ? Engine::GZDoom : Engine::ZDoom);
    EXPECT_EQ(rows[1].runs.at(0).text, ruleOf(wrapped));
  }
}

// The pixels of the engines' fonts, held against Zandronum 3.2.1's own
// drawing of Freedoom's fonts at 1280x720, where each font pixel is a block
// of 3x3 of the screen's: the colours below are the blocks' centres.

std::string freedoomWad() {
  std::ifstream file("/usr/share/games/doom/freedoom2.wad", std::ios::binary);
  return file ? std::string(std::istreambuf_iterator<char>(file), {}) : std::string();
}

std::string hexOf(Rgb rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text;
}

// The title "v1a Changelog": DBIGFONT's V in red, pixel for pixel as the
// game drew it (only the red channel varies: two digits a pixel, 00 where
// nothing is drawn), the lowercase as capitals, and the width it is centred
// by.
TEST(GameFontPixels, TheTitleIsFreedomsBigFontInRed) {
  const std::string wad = freedoomWad();
  if (wad.empty()) GTEST_SKIP() << "Debian's freedoom package is not installed";
  const BigFontRead read = readWadBigFont(wad);
  ASSERT_TRUE(read.font) << read.error;
  const BigFont& big = *read.font;
  const char* const seen[] = {
      "AEC3C3C3C3B9C400AEC3C3C3C3B9C4", "B4FFFFFFFFFFC000B4FFFFFFFFFFC0",
      "9BFFFFFFFFDE9B009BFFFFFFFFE19C", "81EADEDEC5B086007BDAD8DAD6AC81",
      "68D1C5BDA85D00000071BAB6B68B68", "57B6A8AA9F78600057BDC4B6957B60",
      "00548A8C937D4A0054CDB5B1744A00", "003F7978887C5847B7C6AD84644800",
      "00003F686D75503FAEA59A5B3F0000", "00003F5A5969573F948765453F0000",
      "0000003F9A9FA5AAC3BD8D3F000000", "00000051A8A8B7B7C3B09459000000",
      "0000000064B4BDC4C9A15A00000000", "0000000066BDB1B4A9A56F00000000",
      "00000000006C666766730000000000",
  };
  ASSERT_EQ(big.glyphFor(U'v'), 'V');
  const GlyphPixels& v = big.glyphs['V'];
  ASSERT_EQ(v.width, 15);
  ASSERT_EQ(v.height, 15);
  for (int y = 0; y < 15; ++y) {
    std::string row;
    for (int x = 0; x < 15; ++x) {
      const int level = v.at(x, y);
      row += level < 0 ? "00" : hexOf(shadeOf(TextColour::Red, level)).substr(0, 2);
    }
    EXPECT_EQ(row, seen[y]) << "row " << y;
  }
  EXPECT_EQ(big.height, 15);
  EXPECT_EQ(big.widthOf("v1a Changelog"), big.widthOf("V1A CHANGELOG"));
  EXPECT_EQ(big.widthOf("v1a Changelog"), 168);  // 504 of the screen's 1280 pixels
  EXPECT_EQ(big.glyphFor(U'~'), 0);              // the font ends at the backquote
  EXPECT_EQ(big.advanceOf(U'~'), big.spaceWidth);
}

// The frame's "=" in the engines' gold, as the game drew it: the levels
// spread over every colour of the small font.
TEST(GameFontPixels, TheFrameIsInTheEnginesGold) {
  const std::string wad = freedoomWad();
  if (wad.empty()) GTEST_SKIP() << "Debian's freedoom package is not installed";
  const SmallFontPixels font = readSmallFontPixels(wad);
  ASSERT_EQ(font.error, "");
  const GlyphPixels& equals = font.glyphs['='];
  ASSERT_EQ(equals.width, 7);
  const char* const seen[] = {
      "7C3907 86470F 8F5617 8F5617 8F5617 86470F 7C3907",
      "7C3907 C3A542 EBE162 EBE162 EBE162 C3A542 7C3907",
      "732B00 7C3907 7C3907 7C3907 7C3907 7C3907 732B00",
      "7C3907 C3A542 EBE162 EBE162 EBE162 C3A542 7C3907",
      "7C3907 86470F 8F5617 8F5617 8F5617 86470F 7C3907",
  };
  int row = 0;
  for (int y = 0; y < equals.height; ++y) {
    std::string colours;
    bool lit = false;
    for (int x = 0; x < equals.width; ++x) {
      const int level = equals.at(x, y);
      lit = lit || level >= 0;
      colours += (x > 0 ? " " : "") +
                 (level < 0 ? std::string("------") : hexOf(shadeOf(TextColour::Gold, level)));
    }
    if (!lit) continue;
    ASSERT_LT(row, 5);
    EXPECT_EQ(colours, seen[row++]);
  }
  EXPECT_EQ(row, 5);
}

// A colour's range: the stretch a level falls in, from its start to its
// end, for a colour of one stretch and for the three of Yellow.
TEST(GameFontPixels, ShadesFollowTheColoursStretches) {
  struct Case {
    TextColour colour;
    int level;
    const char* rgb;
  };
  const Case cases[] = {
      {TextColour::Gold, 0, "732B00"},     {TextColour::Gold, 256, "FFFF73"},
      {TextColour::Gold, 128, "B99539"},   {TextColour::Yellow, 64, "515151"},
      {TextColour::Yellow, 65, "784918"},  {TextColour::Yellow, 208, "F3A82A"},
      {TextColour::Yellow, 256, "FCD043"}, {TextColour::Cream, 95, "BF7B4B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexOf(shadeOf(c.colour, c.level)), c.rgb) << colourName(c.colour) << " " << c.level;
  }
  for (int colour = 0; colour <= static_cast<int>(TextColour::Teal); ++colour) {
    EXPECT_FALSE(rangeOf(static_cast<TextColour>(colour)).empty());
  }
}

// A FON2 lump: the header, a kerning, the widths, a palette and the glyphs
// run-length coded.
std::string fon2(bool kerning, std::string glyphData, int last = 'B') {
  std::string lump = "FON2";
  lump += std::string{3, 0};                                 // height 3
  lump += static_cast<char>('A');                            // first
  lump += static_cast<char>(last);                           // last
  lump += std::string{0, 0, 2, static_cast<char>(kerning)};  // widths vary, rescaled, 3 colours
  if (kerning) lump += std::string{-1, -1};                  // -1
  lump += std::string{2, 0};                                 // A: 2 wide
  if (last >= 'B') lump += std::string{0, 0};                // B: none
  lump += std::string{0, 0, 0, 10, 10, 10, 110, 110, 110};   // clear, dark, bright
  return lump + glyphData;
}

TEST(GameFontPixels, ReadsABigFontLumpOrSaysWhyNot) {
  // A: a run of three bytes, then one byte repeated three times.
  const BigFontRead read = readBigFont(fon2(true, std::string{2, 1, 2, 0, -2, 2}));
  ASSERT_TRUE(read.font) << read.error;
  const BigFont& big = *read.font;
  EXPECT_EQ(big.kerning, -1);
  const GlyphPixels& a = big.glyphs['A'];
  ASSERT_EQ(a.width, 2);
  EXPECT_EQ(a.levels, (std::vector<std::int16_t>{0, 256, -1, 256, 256, 256}));
  EXPECT_TRUE(big.glyphs['B'].empty());
  EXPECT_EQ(big.glyphFor(U'a'), 'A');
  EXPECT_EQ(big.spaceWidth, 0);  // no space nor N: two thirds of the mean width, 2 / 3
  EXPECT_EQ(big.widthOf("aB"), (2 - 1) + (0 - 1));

  struct Bad {
    const char* name;
    std::string lump;
  };
  const Bad bad[] = {
      {"not a font", "PWAD\0\0\0\0"},
      {"a header alone", "FON2\3\0AB"},
      {"a kerning flag and no kerning", std::string("FON2\3\0AB\0\0\2\1", 12)},
      {"the palette cut", fon2(false, "").substr(0, 18)},
      {"the pixels cut", fon2(false, std::string{5, 1})},
      {"a run past the glyph", fon2(false, std::string{-6, 1})},
      {"last before first", fon2(false, std::string{5, 1, 1, 1, 1, 1, 1}, '@')},
  };
  for (const Bad& b : bad) {
    const BigFontRead failed = readBigFont(b.lump);
    EXPECT_FALSE(failed.font) << b.name;
    EXPECT_NE(failed.error, "") << b.name;
  }
  EXPECT_NE(readWadBigFont("not a wad").error, "");
}

// NewSmallFont's glyph: the bitmap bright, a unit right and down, over a
// dark outline of it; a double-width bitmap two units wider than 16.
TEST(GameFontPixels, NewSmallFontOutlinesTheBitmap) {
  // One lit pixel in the top row's leftmost column.
  const GlyphPixels dot = newSmallFontGlyph("80" + std::string(30, '0'));
  ASSERT_EQ(dot.width, 10);
  ASSERT_EQ(dot.height, 18);
  const int bright = dot.at(1, 1), dark = dot.at(0, 0);
  EXPECT_GT(bright, dark);
  EXPECT_GE(dark, 0);
  int lit = 0;
  for (const std::int16_t level : dot.levels) lit += level >= 0;
  EXPECT_EQ(lit, 9);
  for (const auto& [x, y] : {std::pair{0, 1}, {2, 2}, {1, 0}, {2, 0}})
    EXPECT_EQ(dot.at(x, y), dark);
  EXPECT_EQ(dot.at(3, 1), -1);
  EXPECT_EQ(newSmallFontGlyph(std::string(64, '0')).width, 18);
  EXPECT_TRUE(newSmallFontGlyph("80").empty());
  EXPECT_TRUE(newSmallFontGlyph(std::string(31, '0') + "g").empty());
}

TEST(GameFontPixels, FindsABitmapInAHexFont) {
  const std::string hex = "0020:" + std::string(32, '0') + "\r\n0041:" + std::string(32, '1') +
                          "\n00C5:" + std::string(32, '2') + "\n4E00:" + std::string(64, '3') +
                          "\n";
  EXPECT_EQ(hexFontBitmap(hex, U' '), std::string(32, '0'));
  EXPECT_EQ(hexFontBitmap(hex, U'A'), std::string(32, '1'));
  EXPECT_EQ(hexFontBitmap(hex, U'Å'), std::string(32, '2'));
  EXPECT_EQ(hexFontBitmap(hex, U'一'), std::string(64, '3'));
  for (const char32_t missing : {U'\t', U'B', U'\U0001F600'})
    EXPECT_EQ(hexFontBitmap(hex, missing), "");
  EXPECT_EQ(hexFontBitmap("", U'A'), "");
  EXPECT_EQ(hexFontBitmap("zz", U'A'), "");
  EXPECT_EQ(hexFontBitmap("41\n0041:" + std::string(32, '1'), U'A'), std::string(32, '1'));
  EXPECT_EQ(hexFontBitmap("0041\n", U'A'), "");  // no colon: no bitmap
}

// A Doom patch of `width` columns, each one post from the top.
std::string patch(const std::vector<std::string>& columns) {
  const auto u16 = [](int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  };
  const auto u32 = [&u16](int v) { return u16(v & 0xFFFF) + u16(v >> 16); };
  const int width = static_cast<int>(columns.size());
  std::string head = u16(width) + u16(static_cast<int>(columns.front().size())) + u16(0) + u16(0);
  std::string body;
  const int start = 8 + 4 * width;
  for (const std::string& column : columns) {
    head += u32(start + static_cast<int>(body.size()));
    body += std::string{0, static_cast<char>(column.size()), 0} + column + std::string{0, -1};
  }
  return head + body;
}

std::string wad(const std::vector<std::pair<std::string, std::string>>& lumps) {
  const auto u32 = [](std::size_t v) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xFF);
    return bytes;
  };
  std::string data, directory;
  for (const auto& [name, bytes] : lumps) {
    directory +=
        u32(12 + data.size()) + u32(bytes.size()) + (name + std::string(8, '\0')).substr(0, 8);
    data += bytes;
  }
  return "PWAD" + u32(lumps.size()) + u32(12 + data.size()) + data + directory;
}

// The small font with the engine's own glyphs: put where the WAD has none,
// a code point past U+00FF kept apart, every level spread over all the
// colours they use together.
TEST(GameFontPixels, TheEnginesOwnGlyphsJoinTheIwads) {
  std::string palette(768, '\0');
  for (int c = 0; c < 256; ++c)
    palette[3 * c] = palette[3 * c + 1] = palette[3 * c + 2] = static_cast<char>(c);
  const std::string iwad = wad({{"PLAYPAL", palette},
                                {"STCFN065", patch({"\x40\x80", "\x80\x40"})},
                                {"STCFN066", patch({"\x60"})}});
  const std::string ring = patch({"\x20", "\xC0"});
  const std::string cyrillic = patch({"\xA0"});
  const std::string notA = patch({"\xFF\xFF"});
  const std::pair<char32_t, std::string_view> extra[] = {
      {U'Å', ring}, {U'А', cyrillic}, {U'A', notA}, {U'Ñ', "not a patch"}};
  const SmallFontPixels font = readSmallFontPixels(iwad, extra);
  ASSERT_EQ(font.error, "");
  // Colours 0x20 to 0xC0 are used: 0x20 is level 0, 0xC0 level 256, each
  // step of 0x20 a fifth of that.
  ASSERT_NE(font.glyphOf(U'Å'), nullptr);
  EXPECT_EQ(font.glyphOf(U'Å')->levels, (std::vector<std::int16_t>{0, 256}));
  ASSERT_NE(font.glyphOf(U'А'), nullptr);
  EXPECT_EQ(font.glyphOf(U'А')->levels, (std::vector<std::int16_t>{204}));
  ASSERT_NE(font.glyphOf(U'A'), nullptr);
  EXPECT_EQ(font.glyphOf(U'A')->levels,
            (std::vector<std::int16_t>{51, 153, 153, 51}));  // the WAD's
  EXPECT_EQ(font.glyphOf(U'Ñ'), nullptr);
  EXPECT_EQ(font.glyphOf(U'C'), nullptr);

  EXPECT_NE(readSmallFontPixels("IWAD").error, "");
  EXPECT_NE(readSmallFontPixels(wad({{"PLAYPAL", palette}})).error, "");
  EXPECT_NE(readSmallFontPixels(wad({{"STCFN065", patch({"\x40"})}})).error, "");
}

}  // namespace
}  // namespace varnholt
