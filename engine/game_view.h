// The changelog menu as the game draws it: the title, the two rules, one row
// per line with its text decoded as the engine decodes it and cut where the
// engine's reader cuts it, each run of text in the engine's text colour, and
// on each row the problems that make the game show it otherwise than typed.
// A front end only has to paint the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/menu_check.h"
#include "engine/screen_fit.h"
#include "engine/text_model.h"

namespace varnholt {

// The engine's text colours, in the order of their colour-code letters: \ca
// is Brick, \cb Tan, ... \cz Teal.
enum class TextColour {
  Brick,
  Tan,
  Gray,
  Green,
  Brown,
  Gold,
  Red,
  Blue,
  Orange,
  White,
  Yellow,
  Untranslated,
  Black,
  LightBlue,
  Cream,
  Olive,
  DarkGreen,
  DarkRed,
  DarkBrown,
  Purple,
  DarkGray,
  Cyan,
  Ice,
  Fire,
  Sapphire,
  Teal,
};

struct Rgb {
  std::uint8_t red, green, blue;
};

// The bright end of the colour's range, as the menu's small font shows it.
Rgb rgbOf(TextColour colour);

// A stretch of a text colour's range: a font's pixels of luminosity level
// `low` to `high` (0 the font's darkest colour, 256 its brightest) shade
// evenly from `start` to `end`. Most colours have one stretch.
struct ColourSegment {
  int low, high;
  Rgb start, end;
};

// The colour's range, as the engines translate a font into it.
std::span<const ColourSegment> rangeOf(TextColour colour);

// The colour a font's pixel of luminosity `level` (0 to 256) takes in
// `colour`, as the engine works it out.
Rgb shadeOf(TextColour colour, int level);

// The colour's name as messages give it ("Blue", "Dark Red").
std::string_view colourName(TextColour colour);

struct TextRun {
  std::string text;  // UTF-8, colour codes removed
  TextColour colour;
};

struct GameRow {
  enum class Kind { Title, Rule, Empty, Entry };
  Kind kind;
  std::vector<TextRun> runs;  // empty for an empty row
  std::size_t line = 0;       // the changelog line, from 1; 0 for the menu's own rows
  std::string problem;        // why the game shows it otherwise; empty when it shows as typed
};

// The rows of the menu that changelogToMenu(settings, content_list) writes,
// as `engine` draws them, from the title down: the title, a rule, an empty
// row, one row per line, an empty row and a rule. Settings problems are
// shown on the title row, each row's problems in that engine on its row.
// Texts that start with "$" are shown as they stand (the game would look
// them up). Each text is what the engine draws from, decoded: which glyph
// its font draws for each character, or none, is the font's
// (engine/game_font.h: ValueFontMetrics::forEachDrawn, shownText). With
// wrapping, a long line has one row per part, each with the line's number.
std::vector<GameRow> gameMenu(const ConversionSettings& settings,
                              std::span<const std::string_view> content_list,
                              Engine engine = Engine::GZDoom);

// The same rows, for a caller that has found the problems already:
// `problems` are findMenuProblems of the settings, for any chosen engines
// that include `engine`; each row shows those that concern `engine`.
std::vector<GameRow> gameMenu(const ConversionSettings& settings,
                              std::span<const std::string_view> content_list, Engine engine,
                              std::span<const MenuProblem> problems);

// A row as the game shows it when an entry has `room` units of `font` (see
// engine/screen_fit.h): an entry's runs end after the last character that
// fits whole, and `cut` tells that some did not. Other rows are as they are.
struct ShownRow {
  std::vector<TextRun> runs;
  bool cut = false;
};
ShownRow rowInRoom(const GameRow& row, const ValueFontMetrics& font, int room);

}  // namespace varnholt
