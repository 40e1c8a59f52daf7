#include "engine/screen_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_view.h"
#include "engine/menu_check.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

std::string times(std::size_t n, std::string_view piece) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += piece;
  return text;
}

TEST(ScreenFit, RoomFollowsTheMenusLayout) {
  struct Case {
    GameScreen screen;
    int room;
  };
  const Case cases[] = {
      {kScreen4x3, 306},   // 38 characters: 800 / 2 + 14 to 720
      {kScreen16x9, 498},  // 62 characters: 1280 / 2 + 14 to 1152
      {{1024, 768, ""}, 395},
      {{1920, 1080, ""}, 370},  // drawn twice as large: fewer characters than on 1280x720
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entryRoom(c.screen), c.room) << c.screen.width << "x" << c.screen.height;
  }
}

TEST(ScreenFit, CountsTheCharactersShownWhole) {
  struct Case {
    const char* name;
    std::string drawn;
    int room;
    std::size_t shown, total;
  };
  const int wide = entryRoom(kScreen16x9);
  const int narrow = entryRoom(kScreen4x3);
  const Case cases[] = {
      {"empty", "", wide, 0, 0},
      {"exactly at the 16:9 limit", times(62, "a"), wide, 62, 62},
      {"one character over", times(63, "a"), wide, 62, 63},
      {"exactly at the 4:3 limit", times(38, "a"), narrow, 38, 38},
      {"one over on 4:3", times(39, "a"), narrow, 38, 39},
      {"colour codes take no room", "\x1cg" + times(30, "a") + "\x1c[Dark Red]" + times(32, "b"),
       wide, 62, 62},
      {"a colour code with a non-ASCII letter", "\x1c\u00e9" + times(62, "a"), wide, 62, 62},
      {"accented letters are narrow", times(63, "\u00e9"), wide, 62, 63},
      {"CJK is double width", times(29, "\u65e5"), wide, 29, 29},
      {"the thirtieth CJK character is cut", times(30, "\u65e5"), wide, 29, 30},
      {"a character the font lacks advances as a blank", times(63, "\U0001F600"), wide, 62, 63},
      {"trailing blanks past the edge lose nothing", times(62, "a") + "   ", wide, 62, 62},
      {"a blank inside counts", times(62, "a") + " b", wide, 62, 64},
      {"a line break starts again", times(40, "a") + "\n" + times(40, "b"), wide, 81, 81},
  };
  for (const Case& c : cases) {
    const TextFit fit = fitInRoom(c.drawn, c.room);
    EXPECT_EQ(fit.shown, c.shown) << c.name;
    EXPECT_EQ(fit.total, c.total) << c.name;
  }
}

// The changelog of the reference pictures, as the engine showed it at
// 800x600 and at 1280x720: whole characters up to the edge (the game also
// shows the first two pixels of the next one).
TEST(ScreenFit, CutsWhereTheGameCutsInThePictures) {
  const std::string changelog = test::testData("paths_changelog.txt");
  const auto rows = gameMenu({}, splitContentLines(changelog));
  struct Expected {
    std::size_t line;
    std::string on4x3, on16x9;
  };
  const Expected expected[] = {
      {1, "==Installation", "==Installation"},
      {2, "-Put the .pk3 into C:GamesGZDoommods a",
       "-Put the .pk3 into C:GamesGZDoommods and add it to the launche"},
      {3, "-Portable builds: D:Doom\toolslauncher.",
       "-Portable builds: D:Doom\toolslauncher.exe -file changelog.pk3"},
      {4, "-Network share: \\nasdoomshared works t", "-Network share: \\nasdoomshared works too"},
      {5, "-The config lives in %APPDATA%gzdoomgz",
       "-The config lives in %APPDATA%gzdoomgzdoom.ini"},
      {6, "-Old saves from C:Doom are not compati", "-Old saves from C:Doom are not compatible"},
      {8, "==Uninstall", "==Uninstall"},
      {9, "-Delete C:GamesGZDoommodsangelog.pk3", "-Delete C:GamesGZDoommodsangelog.pk3"},
  };
  const auto shown = [](const GameRow& row, const GameScreen& screen) {
    std::string text;
    for (const TextRun& run : rowInRoom(row, entryRoom(screen)).runs) text += run.text;
    return text;
  };
  for (const Expected& e : expected) {
    const GameRow& row = rows.at(2 + e.line);
    ASSERT_EQ(row.line, e.line);
    EXPECT_EQ(shown(row, kScreen4x3), e.on4x3) << "line " << e.line;
    EXPECT_EQ(shown(row, kScreen16x9), e.on16x9) << "line " << e.line;
    EXPECT_EQ(rowInRoom(row, entryRoom(kScreen16x9)).cut, e.line == 2) << "line " << e.line;
  }
  // The blue of "\changelog" stays with its run.
  const auto last = rowInRoom(rows.at(2 + 9), entryRoom(kScreen4x3)).runs;
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].colour, TextColour::Blue);

  // Only the line cut on 16:9 is warned about, with both counts.
  std::vector<MenuProblem> cuts;
  for (const MenuProblem& problem : findMenuProblems({}, splitContentLines(changelog))) {
    if (problem.kind == ProblemKind::CutAtScreenEdge) cuts.push_back(problem);
  }
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].line, 2u);
  EXPECT_TRUE(cuts[0].message.starts_with(
      "the game shows only the first 62 of 63 characters on a 16:9 screen, and 38 on 4:3."))
      << cuts[0].message;
}

// The warning measures what the game draws: escapes as decoded, colour
// codes as nothing, and as typed what was typed.
TEST(ScreenFit, WarnsExactlyOnTheLinesCutOn16x9) {
  struct Case {
    const char* name;
    std::string line;
    bool asTyped;
    bool warned;
  };
  const Case cases[] = {
      {"61 characters after the dash", "-" + times(61, "a"), false, false},
      {"62 after the dash", "-" + times(62, "a"), false, true},
      {"a section line", "==" + times(61, "S"), false, true},
      {"colour codes in the text", "-" + times(30, "a") + "\\cd" + times(31, "b"), false, false},
      {"escapes decode to one character each", "-" + times(61, "\\x41"), false, false},
      {"as typed, a backslash shows", "-" + times(61, "\\"), true, false},
      {"as typed, one more", "-" + times(62, "\\"), true, true},
      {"double-width text", "-" + times(28, "\u65e5"), false, false},
      {"double-width text over", "-" + times(29, "\u65e5"), false, true},
  };
  for (const Case& c : cases) {
    ConversionSettings settings;
    settings.asTyped = c.asTyped;
    const std::string changelog = "==S\n" + c.line;
    bool warned = false;
    for (const MenuProblem& p : findMenuProblems(settings, splitContentLines(changelog))) {
      warned = warned || p.kind == ProblemKind::CutAtScreenEdge;
    }
    EXPECT_EQ(warned, c.warned) << c.name;
  }
}

}  // namespace
}  // namespace varnholt
