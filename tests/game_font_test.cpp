#include "engine/game_font.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace varnholt
