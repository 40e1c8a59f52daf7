// Long lines continued on further rows: where the rows break, that each has
// room in the game, and that the way back joins them into the line again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/detail/menudef_text.h"
#include "engine/detail/wrap.h"
#include "engine/game_view.h"
#include "engine/menu_check.h"
#include "engine/screen_fit.h"
#include "engine/text_ops.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

using test::joined;

ConversionSettings wrapping(int characters, bool asTyped = false, bool safe = false) {
  ConversionSettings settings;
  settings.wrapRoom = characters * 8;  // the characters of GZDoom's font
  settings.asTyped = asTyped;
  settings.safeIdentifiers = safe;
  return settings;
}

// The value lists of a changelog, one string each.
std::vector<std::string> valueListsFor(const std::string& changelog,
                                       const ConversionSettings& settings) {
  const std::string all = test::valueListsOf(test::toMenu(changelog, settings));
  std::vector<std::string> lists;
  for (std::string_view list : splitContentLines(all)) lists.emplace_back(list);
  return lists;
}

// What a value list writes between "{0, \"" and "\"}".
std::string writtenText(const std::string& list) {
  const std::size_t start = list.find("{0, \"") + 5;
  return list.substr(start, list.size() - 2 - start);
}

TEST(Wrap, BreaksAfterBlanksAndNeverInsideASequence) {
  struct Case {
    const char* name;
    std::string line;
    int characters;
    std::vector<std::string> rows;  // each row's text after the prefix
  };
  const Case cases[] = {
      {"a line that fits stays whole", "-short", 10, {"-short"}},
      {"a blank just past the edge ends the row", "-aaa bbb ccc", 8, {"-aaa bbb ", "  ccc"}},
      {"breaks after the last blank that fits", "-aaa bbbb ccc", 8, {"-aaa ", "  bbbb ", "  ccc"}},
      {"a word longer than a row is cut",
       "-" + std::string(14, 'a'),
       6,
       {"-aaaaa", "  aaaa", "  aaaa", "  a"}},
      {"an escape is one character", "-ab\\Gcd", 4, {"-ab\\G", "  cd"}},
      {"a colour code takes no room and stays whole", "-ab\\cgcd", 4, {"-ab\\cgc", "  d"}},
      {"no row ends with a backslash", "-abc\\\\d", 5, {"-abc", "  \\\\d"}},
      {"double-width characters", "-\u65e5\u65e5\u65e5", 5, {"-\u65e5", "  \u65e5", "  \u65e5"}},
      // Escapes the engine decodes into the bytes of one character ("é")
      // are that one character, kept on one row.
      {"escaped bytes of one character", "-ab\\xc3\\xa9cd", 4, {"-ab\\xc3\\xa9", "  cd"}},
      // A stray byte and an escaped one after it decode to one character
      // (U+079F, double-width), measured as such.
      {"a stray byte joined by an escape",
       "\xde\\\x9f"
       "A``\xde\x9f``A",
       5,
       {"\xde\\\x9f"
        "A`",
        "  `", "  \xde\x9f", "  ``A"}},
      {"a backslash is kept with what it escapes", "-a \\\\n", 3, {"-a ", "  \\\\n"}},
      // A continuation row starting with a dash reads as an item of its own.
      {"no row starts with a dash: an earlier blank",
       "-run app -file x",
       12,
       {"-run ", "  app -file ", "  x"}},
      {"no row starts with a dash: else a cut in a word", "-see --help", 8, {"-see --h", "  elp"}},
      {"a colour code goes with what it colours", "-abc\\cgdef", 4, {"-abc", "  \\cgde", "  f"}},
  };
  for (const Case& c : cases) {
    const auto lists = valueListsFor("==S\n" + c.line, wrapping(c.characters));
    std::vector<std::string> rows;
    for (std::size_t i = 1; i < lists.size(); ++i) rows.push_back(writtenText(lists[i]).substr(3));
    EXPECT_EQ(rows, c.rows) << c.name;
    for (std::size_t i = 1; i < lists.size(); ++i) {
      const std::string id = i == 1 ? "v1aS_1{" : "v1aS_1_w" + std::to_string(i - 1) + "{";
      EXPECT_TRUE(lists[i].starts_with("OptionValue " + id)) << c.name << ": " << lists[i];
    }
  }
}

// Every line of the fixtures, at widths from three characters to what 16:9
// has, with and without the other options: each row has room, and the way
// back with the option gives the line exactly wherever it does for the
// unwrapped value lists, and always as typed.
TEST(Wrap, EveryFixtureLineFitsAndComesBack) {
  const std::string tricky = joined({"-the \"Hard\" skill", "-ends with a backslash\\",
                                     "-a typed \\t and \\n and \\cdgreen\\c- colours",
                                     "-caf\u00e9 \u65e5\u672c \U0001F600 and more words", "   ",
                                     "-x\"} OptionValue v1aA_0{0, \"y"});
  std::vector<std::string> lines;
  for (const std::string& fixture :
       {test::testData("sample_changelog.txt"), test::testData("paths_changelog.txt"), tricky}) {
    for (std::string_view line : splitContentLines(fixture)) {
      if (!line.empty()) lines.emplace_back(line);
    }
  }
  for (const std::string& line : lines) {
    for (const int characters : {3, 4, 7, 12, 38, 62}) {
      for (const bool asTyped : {false, true}) {
        for (const bool safe : {false, true}) {
          const ConversionSettings settings = wrapping(characters, asTyped, safe);
          ConversionSettings whole = settings;
          whole.wrapRoom = 0;
          SCOPED_TRACE(line + " / " + std::to_string(characters) + (asTyped ? " / as typed" : "") +
                       (safe ? " / safe" : ""));
          const std::string lists = test::valueListsOf(test::toMenu(line, settings));
          const std::string back = test::toChangelog(lists, settings);
          if (asTyped ||
              test::toChangelog(test::valueListsOf(test::toMenu(line, whole)), whole) == line) {
            EXPECT_EQ(back, line);
          }
          for (std::string_view list : splitContentLines(lists)) {
            const std::string drawn =
                detail::decodeEngineText(detail::scannedString(writtenText(std::string(list))));
            const TextFit fit =
                fitInRoom(drawn, ValueFontMetrics(profileOf(Engine::GZDoom), freedoomFont()),
                          settings.wrapRoom);
            // A row has room, or holds a single character after its indent
            // (and the backslashes before it, which cannot end a row).
            const auto backslashes =
                static_cast<std::size_t>(std::count(drawn.begin(), drawn.end(), '\\'));
            EXPECT_TRUE(!fit.cut() || fit.total <= 3 + backslashes) << list;
          }
        }
      }
    }
  }
}

TEST(Wrap, RowsShowInEveryEngineOnEveryScreenAndNeedNoWarning) {
  const std::string changelog = test::testData("paths_changelog.txt");
  const auto lines = splitContentLines(changelog);
  ConversionSettings settings;
  settings.wrapToScreens = true;
  settings.engines = EngineSet::all();
  for (const MenuProblem& problem : findMenuProblems(settings, lines)) {
    EXPECT_NE(problem.kind, ProblemKind::CutAtScreenEdge) << problem.message;
  }
  for (const EngineProfile& engine : engineProfiles()) {
    SCOPED_TRACE(engine.name);
    const auto rows = gameMenu(settings, lines, engine.engine);
    const ValueFontMetrics font(engine, settings.iwadFont);
    std::size_t continued = 0;
    for (const GameRow& row : rows) {
      if (row.kind != GameRow::Kind::Entry) continue;
      if (!row.runs.empty() && row.runs.back().text.starts_with("  ")) ++continued;
      for (const GameScreen& screen : settings.screens) {
        EXPECT_FALSE(rowInRoom(row, font, entryRoom(engine, screen)).cut) << screen.label();
      }
    }
    EXPECT_GT(continued, 0u);
  }

  // The way back with the option joins the rows into what the unwrapped
  // menu gives back; without it, each row is a line of its own.
  ConversionSettings unwrapped = settings;
  unwrapped.wrapToScreens = false;
  const std::string lists = test::valueListsOf(test::toMenu(changelog, settings));
  EXPECT_EQ(test::toChangelog(lists, settings),
            test::toChangelog(test::valueListsOf(test::toMenu(changelog, unwrapped)), unwrapped));
  EXPECT_NE(test::toChangelog(lists, {}).find("\n  "), std::string::npos);
}

// A continuation row starting with a dash reads as an item of its own: the
// fixtures, wrapped to the screens for every engine together and for each
// alone, on the default screens and on small ones, have none, and the
// round trip still gives each changelog back byte for byte.
TEST(Wrap, NoContinuationRowOfTheFixturesStartsWithADash) {
  for (const char* fixture :
       {"family_changelog.txt", "paths_changelog.txt", "sample_changelog.txt",
        "classic_glyphs_changelog.txt", "long_lines_changelog.txt", "keep_a_changelog.txt"}) {
    const std::string changelog = test::testData(fixture);
    const auto lines = splitContentLines(changelog);
    std::vector<EngineSet> choices = {EngineSet::all()};
    for (const EngineProfile& engine : engineProfiles()) choices.emplace_back(engine.engine);
    for (const auto& screens :
         {std::vector<GameScreen>(defaultScreens().begin(), defaultScreens().end()),
          std::vector<GameScreen>{{1280, 720}, {800, 600}}}) {
      for (const EngineSet engines : choices) {
        SCOPED_TRACE(std::string(fixture) + " / " + describeEngines(engines) + " / " +
                     screens[0].label());
        ConversionSettings settings;
        settings.engines = engines;
        settings.screens = screens;
        settings.safeIdentifiers = true;
        settings.asTyped = true;
        settings.wrapToScreens = true;
        for (const MenuProblem& problem : findMenuProblems(settings, lines)) {
          EXPECT_NE(problem.kind, ProblemKind::RowReadsAsItem) << problem.message;
        }
        for (const EngineProfile& engine : engineProfiles()) {
          if (!engines.has(engine.engine)) continue;
          std::size_t previousLine = 0;
          for (const GameRow& row : gameMenu(settings, lines, engine.engine)) {
            if (row.kind != GameRow::Kind::Entry) continue;
            std::string text;
            for (const TextRun& run : row.runs) text += run.text;
            if (row.line == previousLine) {
              EXPECT_NE(text.find_first_not_of(' '), text.find('-')) << text;
            }
            previousLine = row.line;
          }
        }
        const std::string lists = test::valueListsOf(test::toMenu(changelog, settings));
        // A line feed after the last line ends it and gives no line of its own.
        EXPECT_EQ(
            test::toChangelog(lists, settings),
            changelog.ends_with('\n') ? changelog.substr(0, changelog.size() - 1) : changelog);
      }
    }
  }
}

// Where every break that fits would start the next row with a dash, the row
// does, and the line is warned about; the way back still joins it.
TEST(Wrap, ARowThatMustStartWithADashIsWarned) {
  const std::string changelog = "==S\n-a\n-x ------------------\n-fine";
  ConversionSettings settings = wrapping(5);
  const auto lines = splitContentLines(changelog);
  std::vector<std::pair<std::size_t, ProblemKind>> found;
  for (const MenuProblem& problem : findMenuProblems(settings, lines)) {
    found.emplace_back(problem.line, problem.kind);
  }
  EXPECT_EQ(found,
            (std::vector<std::pair<std::size_t, ProblemKind>>{{3, ProblemKind::RowReadsAsItem}}));
  const std::string lists = test::valueListsOf(test::toMenu(changelog, settings));
  EXPECT_NE(lists.find("_w2{0, \"\\cj  --"), std::string::npos) << lists;
  EXPECT_EQ(test::toChangelog(lists, settings), changelog);
}

// `text` in capitals, as a font of capitals only shows it: the letters of
// ASCII, Latin-1 and Russian.
std::string capitals(std::string_view text) {
  std::string upper;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = nextCodePoint(text, at);
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x430 && c <= 0x44F)) {
      c -= 0x20;
    } else if (c >= 0x450 && c <= 0x45F) {
      c -= 0x50;
    }
    appendCodePoint(c, upper);
  }
  return upper;
}

// With every option that helps, an everyday changelog shows in every engine
// on every screen line for line as typed (its colour codes aside), or the
// line is warned about; and no line that shows as typed is warned about.
TEST(Wrap, EveryLineShowsAsTypedEverywhereOrIsWarned) {
  for (const char* fixture : {"family_changelog.txt", "paths_changelog.txt", "sample_changelog.txt",
                              "classic_glyphs_changelog.txt"}) {
    SCOPED_TRACE(fixture);
    const std::string changelog = test::testData(fixture);
    const auto lines = splitContentLines(changelog);
    ConversionSettings settings;
    settings.engines = EngineSet::all();
    settings.safeIdentifiers = true;
    settings.asTyped = true;
    settings.wrapToScreens = true;
    for (const EngineProfile& engine : engineProfiles()) {
      SCOPED_TRACE(engine.name);
      const ValueFontMetrics font(engine, settings.iwadFont);
      const auto rows = gameMenu(settings, lines, engine.engine);
      // The frame fits too.
      const std::string& rule = rows[1].runs.at(0).text;
      for (const GameScreen& screen : settings.screens) {
        EXPECT_EQ(centredRowShown(engine, screen, advanceOf("=", font), rule.size()), rule.size())
            << screen.label();
      }
      // Each line's rows joined, the continuation indent taken off.
      std::map<std::size_t, std::string> shown;
      std::map<std::size_t, bool> warned;
      for (const GameRow& row : rows) {
        if (row.kind != GameRow::Kind::Entry) continue;
        std::string text;
        for (const TextRun& run : row.runs) text += shownText(run.text, font);
        if (shown.contains(row.line) && text.starts_with(detail::kContinuationIndent)) {
          text.erase(0, detail::kContinuationIndent.size());
        }
        shown[row.line] += text;
        warned[row.line] = warned[row.line] || !row.problem.empty();
        for (const GameScreen& screen : settings.screens) {
          EXPECT_FALSE(rowInRoom(row, font, entryRoom(engine, screen)).cut) << screen.label();
        }
      }
      for (const auto& [line, text] : shown) {
        // What was typed, less the colour codes meant as such (after a
        // blank, or the reset), as the engine's font draws it.
        std::string typed(lines[line - 1]);
        for (std::size_t at = typed.find("\\c"); at != std::string::npos;
             at = typed.find("\\c", at + 1)) {
          if (at > 0 && typed[at - 1] != ' ' && typed[at + 2] != '-') continue;
          typed.erase(at, typed[at + 2] == '[' ? typed.find(']', at) - at + 1 : 3);
          --at;
        }
        if (engine.font == ValueFont::IwadSmallFont) typed = capitals(typed);
        EXPECT_NE(text == typed, warned[line]) << "line " << line << ": " << text;
      }
    }
  }
}

}  // namespace
}  // namespace varnholt
