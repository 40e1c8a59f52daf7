/*
 * Checks the rows that gameMenu builds from a changelog as an engine's menu would draw them: a
 * title, a rule and an empty row before the lines, closing rows that end with a rule, and for each
 * row its coloured text runs, its changelog line and its problem text. Each test splits changelog
 * text into lines and hands them with ConversionSettings to gameMenu. The last test checks that
 * problems found once for all engines mark the same rows as each engine's own search.
 */
#include "engine/game_view.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace varnholt {
namespace {

using test::joined;

// A row's text without its colours.
std::string plain(const GameRow& row) {
  // Joins the runs in order, so a row that colour codes split into several runs reads as one
  // string.
  std::string text;
  for (const TextRun& run : row.runs) text += run.text;
  return text;
}

// Splitting first gives rows 1-based changelog line numbers, as rows[3].line == 1 for the first
// line shows.
std::vector<GameRow> menuOf(const std::string& changelog, const ConversionSettings& settings = {}) {
  return gameMenu(settings, splitContentLines(changelog));
}

TEST(GameMenu, FramesTheLinesAsTheMenuDoes) {
  const auto rows = menuOf(test::testData("sample_changelog.txt"));
  // Three head rows (title, rule, empty), the sample's six lines, and two closing rows.
  ASSERT_EQ(rows.size(), 3u + 6u + 2u);
  EXPECT_EQ(rows[0].kind, GameRow::Kind::Title);
  EXPECT_EQ(plain(rows[0]), "v1a Changelog");
  EXPECT_EQ(rows[1].kind, GameRow::Kind::Rule);
  EXPECT_EQ(rows[2].kind, GameRow::Kind::Empty);
  EXPECT_EQ(rows[3].line, 1u);
  EXPECT_EQ(plain(rows[3]), "==General");
  EXPECT_EQ(rows[3].runs.at(0).colour, TextColour::Red);    // \cg
  EXPECT_EQ(rows[4].runs.at(0).colour, TextColour::White);  // \cj
  EXPECT_EQ(rows[5].kind, GameRow::Kind::Empty);
  EXPECT_EQ(rows.back().kind, GameRow::Kind::Rule);
  for (const GameRow& row : rows) EXPECT_EQ(row.problem, "") << plain(row);
}

// What each line shows in the game, decoded and cut as the engine does, and
// whether the row is marked.
TEST(GameMenu, ShowsWhatTheEngineShows) {
  struct Case {
    const char* name;
    std::string line;
    bool asTyped;
    std::string shows;
    bool marked;
  };
  const Case cases[] = {
      {"plain text", "-Fixed the shotgun", false, "-Fixed the shotgun", false},
      {"a decoded backslash", "-C:\\Games\\Doom", false, "-C:GamesDoom", true},
      {"the same as typed", "-C:\\Games\\Doom", true, "-C:\\Games\\Doom", false},
      {"a quote cuts the text", "-the \"Hard\" skill", false, "-the ", true},
      {"an escaped quote shows", "-the \\\"Hard\\\" skill", false, "-the \"Hard\" skill", false},
      {"quotes as typed", "-the \"Hard\" skill", true, "-the \"Hard\" skill", false},
      {"U+0000 ends the text", std::string("-a\0b", 4), true, "-a", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionSettings settings;
    settings.asTyped = c.asTyped;
    // Rows 0 to 2 are the head and row 3 is "==A", so row 4 is the case's own line.
    const auto rows = menuOf("==A\n" + c.line, settings);
    EXPECT_EQ(plain(rows[4]), c.shows);
    // Marked means a non-empty problem text; the U+0000 case stays marked even with asTyped, since
    // the engine still ends the text there.
    EXPECT_EQ(!rows[4].problem.empty(), c.marked) << rows[4].problem;
  }
}

TEST(GameMenu, ColourCodesPickTheEnginesColours) {
  // The text before any code is White, \cf and \c[Light Blue] each start a new run, and \c- gives
  // Gray here.
  const auto rows = menuOf(joined({"==A", "-plain \\cfgold \\c[Light Blue]named \\c-back"}));
  const std::vector<std::pair<std::string, TextColour>> expected = {
      {"-plain ", TextColour::White},
      {"gold ", TextColour::Gold},
      {"named ", TextColour::LightBlue},
      {"back", TextColour::Gray}};
  ASSERT_EQ(rows[4].runs.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[4].runs[i].text, expected[i].first);
    EXPECT_EQ(rows[4].runs[i].colour, expected[i].second);
  }
  EXPECT_EQ(rgbOf(TextColour::Red).red, 0xFF);
}

TEST(GameMenu, ALaterValueListOfTheSameNameWins) {
  const auto rows = menuOf(joined({"==A", "-first", "==a", "-second"}));
  EXPECT_EQ(plain(rows[4]), "-second");
  EXPECT_NE(rows[4].problem.find("shows the text of line 4"), std::string::npos) << rows[4].problem;
  EXPECT_NE(rows[5].problem, "");  // the clash itself, on the later section line
}

// One search for every engine marks, in each engine's view, the rows that
// engine's own search marks: a problem says which engines have it.
TEST(GameMenu, ProblemsOfAllEnginesMarkEachEnginesRows) {
  ConversionSettings all;
  all.engines = EngineSet::all();
  all.screens = {{1280, 720}};
  // The lines raise different problems in different engines: ß, a colour code, two long lines and
  // a backslash.
  const std::string changelog =
      joined({"==A", "-Größe", "-\\cwno colour in Zandronum", "-" + std::string(70, 'x'),
              "-" + std::string(55, 'M'), "-C:\\Games"});
  const auto lines = splitContentLines(changelog);
  const std::vector<MenuProblem> problems = findMenuProblems(all, lines);
  for (const EngineProfile& engine : engineProfiles()) {
    SCOPED_TRACE(std::string(engine.name));
    const auto once = gameMenu(all, lines, engine.engine, problems);
    const auto alone = gameMenu(all, lines, engine.engine);
    ASSERT_EQ(once.size(), alone.size());
    for (std::size_t r = 0; r < once.size(); ++r) {
      EXPECT_EQ(once[r].problem.empty(), alone[r].problem.empty()) << "row " << r;
    }
  }
}

TEST(GameMenu, SettingsProblemsMarkTheTitle) {
  ConversionSettings settings;
  // An empty cvar is a settings problem with no line of its own, so the title row carries it.
  settings.cvar = "";
  EXPECT_NE(menuOf("==A", settings)[0].problem, "");
}

}  // namespace
}  // namespace varnholt
