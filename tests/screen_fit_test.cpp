/*
 * Checks how many characters of a line each engine shows whole in the room a menu value has on a
 * given screen, against figures measured in the engines. It also checks where each engine starts a
 * value, how screen lists are parsed, and how a WAD's small-font widths are read. Small helpers
 * build repeated text, a numbered ruler and tiny WADs. shownOf joins an engine profile, the
 * built-in Freedoom width table and the screen's entry room into one fitInRoom call. Later tests
 * measure whole menu rows through gameMenu and rowInRoom, and read the cut-line warning that
 * findMenuProblems writes.
 */
#include "engine/screen_fit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/game_view.h"
#include "engine/menu_check.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

// Joins n copies of piece, so times(3, "ab") gives "ababab", and an n of zero gives an empty
// string.
std::string times(std::size_t n, std::string_view piece) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += piece;
  return text;
}

// The ruler of the reference pictures: "-23456789A123456789B...", each tenth
// character a letter.
std::string ruler(std::size_t length) {
  std::string text;
  // Positions count from 1 so that the last character shown names the count: seeing "...B123" at
  // the edge means 23 characters showed whole.
  for (std::size_t p = 1; p <= length; ++p) {
    if (p == 1) {
      text += '-';
    } else if (p % 10 == 0) {
      // Example: p = 10 gives 'A', p = 20 gives 'B', and p = 260 gives 'Z'; the % 26 wraps p = 270
      // back to 'A', since 200-character rulers never reach that far.
      text += static_cast<char>('A' + (p / 10 - 1) % 26);
    } else {
      // Position 11 gives '1' and position 12 gives '2', so the digit is the position's last
      // digit.
      text += static_cast<char>('0' + p % 10);
    }
  }
  return text;
}

// How many characters of an item line the engine shows whole on the screen.
std::size_t shownOf(Engine engine, const GameScreen& screen, const std::string& line) {
  const EngineProfile& profile = profileOf(engine);
  const ValueFontMetrics font(profile, freedoomFont());
  // Only .shown is kept; the metrics are rebuilt on each call from the engine's profile and the
  // built-in width table.
  return fitInRoom(line, font, entryRoom(profile, screen)).shown;
}

// Every figure seen in the engines, at fourteen screen sizes: the menu's
// scale, and how many characters of the ruler, of double-width text and of
// capital Ws show whole.
TEST(ScreenFit, ReproducesEveryMeasuredFigure) {
  // The classic figures are one set shared by LZDoom 3.88, Zandronum and ZDoom: their scale, ruler
  // count and W count must agree on each screen.
  struct Case {
    GameScreen screen;
    int gzdoomScale;
    std::size_t gzdoomChars, gzdoomCjk;
    int classicScale;
    std::size_t classicRuler, classicWs;
  };
  // Example: at 800x600 GZDoom has scale 1 and shows 48 ruler characters and 23 of the
  // double-width line, while the classic engines have scale 2 and show 48 ruler characters but
  // only 38 Ws.
  const Case cases[] = {
      {{800, 600}, 1, 48, 23, 2, 48, 38},    {{1024, 768}, 1, 62, 29, 2, 57, 44},
      {{1280, 720}, 1, 78, 37, 3, 50, 39},   {{1280, 1024}, 1, 78, 37, 3, 50, 39},
      {{1366, 768}, 1, 83, 39, 3, 52, 41},   {{1440, 900}, 2, 43, 20, 3, 54, 42},
      {{1600, 900}, 2, 48, 23, 3, 58, 45},   {{1680, 1050}, 2, 50, 24, 4, 50, 39},
      {{1920, 1080}, 2, 58, 28, 4, 54, 42},  {{1920, 1200}, 2, 58, 28, 5, 47, 37},
      {{2560, 1080}, 2, 78, 37, 4, 66, 51},  {{2560, 1440}, 2, 78, 37, 6, 50, 39},
      {{3440, 1440}, 2, 105, 50, 6, 61, 47}, {{3840, 2160}, 3, 78, 37, 9, 50, 39},
  };
  // Each line is longer than any figure in the table (the largest is 105), so every case is a cut
  // and the count measures the edge, not the line's end.
  const std::string rulerLine = "\x1cj" + ruler(200);
  const std::string cjkLine = "\x1cj-" + times(120, "\u65e5");
  const std::string wLine = "\x1cj-" + times(150, "W");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.label());
    EXPECT_EQ(menuScale(profileOf(Engine::GZDoom), c.screen), c.gzdoomScale);
    EXPECT_EQ(shownOf(Engine::GZDoom, c.screen, rulerLine), c.gzdoomChars);
    EXPECT_EQ(shownOf(Engine::GZDoom, c.screen, cjkLine), c.gzdoomCjk);  // the dash counts
    // One SCOPED_TRACE per engine, so a failing figure names both the screen and the engine.
    for (const Engine classic : {Engine::LZDoom388, Engine::Zandronum, Engine::ZDoom}) {
      SCOPED_TRACE(profileOf(classic).name);
      EXPECT_EQ(menuScale(profileOf(classic), c.screen), c.classicScale);
      EXPECT_EQ(shownOf(classic, c.screen, rulerLine), c.classicRuler);
      EXPECT_EQ(shownOf(classic, c.screen, wLine), c.classicWs);
    }
  }
}

// Ordinary English text in Zandronum, as the pictures show it: cut after 50
// characters at 1280x720 and after 47 or 48 at 800x600, by the letters.
TEST(ScreenFit, CutsOrdinaryTextWhereZandronumDoes) {
  // Figures come from a fixture file; lines.at throws if the file has fewer lines than the table
  // names.
  const std::string changelog = test::testData("long_lines_changelog.txt");
  const auto lines = splitContentLines(changelog);
  const struct {
    std::size_t line, on1280x720, on800x600;
  } expected[] = {{2, 40, 40}, {3, 44, 44}, {4, 48, 48}, {5, 50, 48}, {6, 50, 48}, {7, 50, 47}};
  for (const auto& e : expected) {
    // e.line counts from 1, as the table does; the prefix is the same colour code the other lines
    // here carry, and it takes no room.
    const std::string line = "\x1cj" + std::string(lines.at(e.line - 1));
    EXPECT_EQ(shownOf(Engine::Zandronum, {1280, 720}, line), e.on1280x720) << e.line;
    EXPECT_EQ(shownOf(Engine::Zandronum, {800, 600}, line), e.on800x600) << e.line;
  }
}

TEST(ScreenFit, StartsWhereEachEngineStartsAValue) {
  // GZDoom starts right of centre by 14 units per scale step: 14 at scale 1 on 1280x720 and 28 at
  // scale 2 on 1920x1080, matching the scales in the measured table.
  EXPECT_EQ(valueStartPixel(profileOf(Engine::GZDoom), {1280, 720}), 640 + 14);
  EXPECT_EQ(valueStartPixel(profileOf(Engine::GZDoom), {1920, 1080}), 960 + 28);
  // Zandronum starts left of centre by 142 per scale step: scale 3 on 1280x720 and scale 2 on
  // 800x600, as in the table's classic column.
  EXPECT_EQ(valueStartPixel(profileOf(Engine::Zandronum), {1280, 720}), 640 - 3 * 142);
  EXPECT_EQ(valueStartPixel(profileOf(Engine::Zandronum), {800, 600}), 400 - 2 * 142);
}

TEST(ScreenFit, CountsTheCharactersShownWhole) {
  struct Case {
    const char* name;
    Engine engine;
    std::string drawn;
    std::size_t shown, total;
  };
  // 1280x720: GZDoom has 626 units, 78 characters; Zandronum 355 units.
  const GameScreen screen{1280, 720};
  // Worked numbers: 78 "a"s fill GZDoom's 626 units, and 79 cut one. A break restarts the measure,
  // so 50 + LF + 50 shows all 101. In Zandronum, 60 "w"s show 39, the same as 39 Ws. Forty "é"s
  // show 27 there, since each is drawn as its two bytes.
  const Case cases[] = {
      {"empty", Engine::GZDoom, "", 0, 0},
      {"exactly at the edge", Engine::GZDoom, times(78, "a"), 78, 78},
      {"one character over", Engine::GZDoom, times(79, "a"), 78, 79},
      {"colour codes take no room", Engine::GZDoom,
       "\x1cg" + times(40, "a") + "\x1c[Dark Red]" + times(38, "b"), 78, 78},
      {"accented letters are narrow", Engine::GZDoom, times(79, "\u00e9"), 78, 79},
      {"a character the font lacks advances as a narrow one", Engine::GZDoom,
       times(79, "\U0001F600"), 78, 79},
      {"trailing blanks past the edge lose nothing", Engine::GZDoom, times(78, "a") + "   ", 78,
       78},
      {"a blank inside counts", Engine::GZDoom, times(78, "a") + " b", 78, 80},
      {"a line break starts again", Engine::GZDoom, times(50, "a") + "\n" + times(50, "b"), 101,
       101},
      {"blanks before a line break count", Engine::GZDoom, times(78, "a") + "  \nb", 78, 82},
      {"lowercase takes the capital's width", Engine::Zandronum, times(60, "w"), 39, 60},
      {"a blank advances half an N", Engine::Zandronum, "-" + times(100, " W"), 54, 201},
      {"a byte engine draws each byte of a character", Engine::Zandronum, times(40, "\u00e9"), 27,
       40},
      {"an unknown colour letter is swallowed too", Engine::Zandronum, "\x1cw" + times(39, "W"), 39,
       39},
  };
  for (const Case& c : cases) {
    const EngineProfile& engine = profileOf(c.engine);
    const TextFit fit =
        fitInRoom(c.drawn, ValueFontMetrics(engine, freedoomFont()), entryRoom(engine, screen));
    EXPECT_EQ(fit.shown, c.shown) << c.name;
    EXPECT_EQ(fit.total, c.total) << c.name;
    // The room the text needs answers for every room alike.
    const ValueFontMetrics font(engine, freedoomFont());
    // roomNeeded must be the exact threshold: fitInRoom cuts in every smaller room and in no room
    // at least that large.
    const int needed = roomNeeded(c.drawn, font);
    for (int room = 0; room <= 1300; ++room) {
      // ASSERT ends the test at the first disagreement, instead of reporting up to 1301 failures
      // for one case.
      ASSERT_EQ(needed > room, fitInRoom(c.drawn, font, room).cut()) << c.name << " in " << room;
    }
  }
}

TEST(ScreenFit, ParsesScreenLists) {
  // The result is compared with a vector, while a bad list is tested as false.
  EXPECT_EQ(parseScreenList("1920x1080"), (std::vector<GameScreen>{{1920, 1080}}));
  // Upper-case X is accepted, and the repeated 800x600 is dropped, keeping the first place it had.
  EXPECT_EQ(parseScreenList("800x600,1920X1080,800x600"),
            (std::vector<GameScreen>{{800, 600}, {1920, 1080}}));
  // Rejected: empty parts, a missing side, a trailing comma, a third number, blanks, a sign, and
  // sizes out of range at either end.
  for (const char* bad : {"", "1920", "1920x", "x1080", "1920x1080,", "100x100", "99999x600",
                          "1920x1080x2", " 1920x1080", "-800x600"}) {
    EXPECT_FALSE(parseScreenList(bad)) << bad;
  }
}

// A WAD holding the named lumps, each a patch of the given width.
std::string wadOf(std::vector<std::pair<std::string, int>> lumps) {
  // Appends value as four little-endian bytes, the byte order of every WAD header and directory
  // field written here.
  const auto int32 = [](std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
  };
  std::string data;
  std::string directory;
  for (const auto& [name, width] : lumps) {
    // Data starts right after the 12-byte header, so the first lump sits at offset 12 and each
    // later one follows the patches before it.
    const std::size_t at = 12 + data.size();
    // An 8-byte patch with the width in its first two bytes, low byte first; the other six bytes
    // stay zero.
    std::string patch(8, '\0');
    patch[0] = static_cast<char>(width & 0xFF);
    patch[1] = static_cast<char>(width >> 8);
    data += patch;
    int32(directory, static_cast<std::uint32_t>(at));
    int32(directory, 8);
    std::string padded = name;
    // Directory names are fixed at 8 bytes and padded with NULs, so "STCFN065" fills all 8.
    padded.resize(8, '\0');
    directory += padded;
  }
  std::string wad = "PWAD";
  int32(wad, static_cast<std::uint32_t>(lumps.size()));
  // The directory comes after all the data: with one lump, the header says offset 20, and the file
  // is 12 + 8 + 16 = 36 bytes.
  int32(wad, static_cast<std::uint32_t>(12 + data.size()));
  return wad + data + directory;
}

TEST(IwadFont, ReadsTheSmallFontsWidths) {
  const IwadFontRead read =
      readIwadFont(wadOf({{"STCFN065", 9}, {"STCFN078", 8}, {"TITLEPIC", 320}, {"STCFN121", 4}}));
  ASSERT_TRUE(read.font) << read.error;
  // Patch numbers are character codes: STCFN065 gives 'A' and STCFN078 gives 'N'.
  EXPECT_EQ(read.font->widths['A'], 9);
  EXPECT_EQ(read.font->widths['N'], 8);
  // The patches by their number: where an engine puts STCFN121 is its own
  // matter (engine/game_font.h).
  EXPECT_EQ(read.font->widths['y'], 4);
  // A character with no patch in the WAD reads as width 0.
  EXPECT_EQ(read.font->widths['|'], 0);
}

TEST(IwadFont, RefusesWhatIsNoSmallFont) {
  // In a one-lump WAD, byte 8 is the low byte of the directory offset, so 0x7f points to offset
  // 127 in a 36-byte file.
  std::string damaged = wadOf({{"STCFN065", 9}});
  damaged[8] = '\x7f';  // the directory now lies past the end
  // Byte 20 is the directory's first byte, the low byte of the patch offset; 0x7f sends the patch
  // to offset 127 as well.
  std::string truncatedPatch = wadOf({{"STCFN065", 9}});
  truncatedPatch[12 + 8] = '\x7f';  // the patch's offset
  const struct {
    const char* name;
    std::string wad;
    const char* error;
  } cases[] = {
      {"not a WAD", "PK\x03\x04 a zip file", "it is not a WAD file (no IWAD or PWAD signature)"},
      {"damaged directory", damaged,
       "its lump directory lies outside the file: the WAD is damaged"},
      {"damaged patch", truncatedPatch,
       "the patch STCFN065 lies outside the file: the WAD is damaged"},
      {"no small font", wadOf({{"TITLEPIC", 320}}),
       "it holds no small font (no STCFN033 to STCFN255 patches)"},
  };
  // Each failure gives no font and one exact message, which names the missing patch range or the
  // damaged part.
  for (const auto& c : cases) {
    const IwadFontRead read = readIwadFont(c.wad);
    EXPECT_FALSE(read.font) << c.name;
    EXPECT_EQ(read.error, c.error) << c.name;
  }
}

// The built-in table is Freedoom's own font, as Debian ships it.
TEST(IwadFont, BuiltInTableIsFreedoomsFont) {
  std::ifstream file("/usr/share/games/doom/freedoom2.wad", std::ios::binary);
  // The test is skipped, not failed, where the WAD cannot be opened.
  if (!file) GTEST_SKIP() << "Debian's freedoom package is not installed";
  const std::string wad{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const IwadFontRead read = readIwadFont(wad);
  ASSERT_TRUE(read.font) << read.error;
  // The whole font is compared, so every width of the built-in table must match the WAD.
  EXPECT_EQ(*read.font, freedoomFont());
}

// The changelog of the reference pictures, as GZDoom shows it on 800x600
// and on 1920x1080.
TEST(ScreenFit, CutsWhereTheGameCutsInThePictures) {
  const std::string changelog = test::testData("paths_changelog.txt");
  // The menu is built with default settings.
  const auto rows = gameMenu({}, splitContentLines(changelog));
  struct Expected {
    std::size_t line;
    std::string on800x600, on1920x1080;
  };
  const Expected expected[] = {
      {1, "==Installation", "==Installation"},
      {2, "-Put the .pk3 into C:GamesGZDoommods and add it ",
       "-Put the .pk3 into C:GamesGZDoommods and add it to the lau"},
      {3, "-Portable builds: D:Doom\toolslauncher.exe -file ",
       "-Portable builds: D:Doom\toolslauncher.exe -file changelog."},
      {8, "==Uninstall", "==Uninstall"},
  };
  const EngineProfile& gzdoom = profileOf(Engine::GZDoom);
  const ValueFontMetrics font(gzdoom, freedoomFont());
  // Joins the texts of the row's runs as cut for the screen's entry room, so each expectation is
  // the text drawn before the edge.
  const auto shown = [&](const GameRow& row, const GameScreen& screen) {
    std::string text;
    for (const TextRun& run : rowInRoom(row, font, entryRoom(gzdoom, screen)).runs)
      text += run.text;
    return text;
  };
  for (const Expected& e : expected) {
    // The row of changelog line n is at index 2 + n; the ASSERT stops the test if that mapping
    // ever shifts.
    const GameRow& row = rows.at(2 + e.line);
    ASSERT_EQ(row.line, e.line);
    EXPECT_EQ(shown(row, {800, 600}), e.on800x600) << "line " << e.line;
    EXPECT_EQ(shown(row, {1920, 1080}), e.on1920x1080) << "line " << e.line;
  }
  // The blue of "\changelog" stays with its run.
  const auto last = rowInRoom(rows.at(2 + 9), font, entryRoom(gzdoom, {800, 600})).runs;
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].colour, TextColour::Blue);
}

// The warning measures what the game draws: escapes as decoded, colour
// codes as nothing, and as typed what was typed; it names the engines and
// screens that cut the line.
TEST(ScreenFit, WarnsExactlyOnTheLinesCut) {
  struct Case {
    const char* name;
    std::string line;
    bool asTyped;
    std::string engines;
    std::string warning;  // empty: no width warning
    // Defaults to the built-in table; only the last case measures with a font of its own.
    IwadFont iwad = freedoomFont();
  };
  // A pipe a unit wide: LZDoom draws it, Zandronum loses it and leaves a
  // gap as wide as half an "N".
  IwadFont narrowPipe = freedoomFont();
  // The width of 1 replaces the table's width for '|' in the last case only.
  narrowPipe.widths['|'] = 1;
  // Worked numbers: a dash and 57 "a"s are 58 characters, exactly what GZDoom shows on 1920x1080
  // in the measured table, so one more is cut. The warning then names only the screens that cut:
  // 1920x1080 and 1920x1200. In the classic case the 51 characters fit GZDoom, so GZDoom is not
  // named.
  const Case cases[] = {
      {"57 characters after the dash", "-" + times(57, "a"), false, "gzdoom", ""},
      {"58 after the dash", "-" + times(58, "a"), false, "gzdoom",
       "the game cuts the line at the screen's right edge: it shows 58 of 59 characters on "
       "1920x1080, 58 on 1920x1200 in GZDoom. Shorten the line, or turn on wrapping of long "
       "lines."},
      {"colour codes in the text", "-" + times(30, "a") + "\\cd" + times(27, "b"), false, "gzdoom",
       ""},
      {"escapes decode to one character each", "-" + times(57, "\\x41"), false, "gzdoom", ""},
      {"as typed, a backslash shows", "-" + times(57, "\\"), true, "gzdoom", ""},
      {"double-width text", "-" + times(27, "\u65e5"), false, "gzdoom", ""},
      {"the classic engines cut sooner", "-" + times(50, "a"), false, "gzdoom,zandronum,zdoom",
       "the game cuts the line at the screen's right edge: it shows 42 of 51 characters on "
       "1920x1080, 39 on 2560x1440, 41 on 1366x768, 39 on 3840x2160, 37 on 1920x1200, 47 on "
       "3440x1440 in Zandronum and ZDoom. Shorten the line, or turn on wrapping of long lines."},
      {"engines that draw ASCII unlike each other are measured each", "-" + times(100, "|"), false,
       "lzdoom,zandronum",
       "the game cuts the line at the screen's right edge: it shows 95 of 101 characters on "
       "1920x1080, 89 on 2560x1440, 92 on 1366x768, 89 on 3840x2160, 83 on 1920x1200 in "
       "Zandronum. Shorten the line, or turn on wrapping of long lines.",
       narrowPipe},
  };
  for (const Case& c : cases) {
    ConversionSettings settings;
    settings.asTyped = c.asTyped;
    // The engine lists are fixed strings here, so the result of parseEngineList is used without a
    // check.
    settings.engines = *parseEngineList(c.engines);
    settings.iwadFont = c.iwad;
    // A section heading comes first, so the case's line is read as an entry.
    const std::string changelog = "==S\n" + c.line;
    std::string warning;
    for (const MenuProblem& p : findMenuProblems(settings, splitContentLines(changelog))) {
      // Only the cut-at-edge problem is kept, and an empty warning means no line was cut.
      if (p.kind == ProblemKind::CutAtScreenEdge) warning = p.message;
    }
    EXPECT_EQ(warning, c.warning) << c.name;
  }
}

}  // namespace
}  // namespace varnholt
