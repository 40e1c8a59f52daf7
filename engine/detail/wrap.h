// Long lines continued on the following rows. A wrapped line keeps its first
// row's entry and identifier; each further row is an entry of its own whose
// identifier is the line's followed by "_w" and the row's number from 1
// ("v1aGeneral_3_w1"), and whose text is the line's prefix, an indent of two
// blanks and the row's part of the line. No identifier the notation gives
// ends that way, and the conversion back joins such a row to the line before.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "engine/screen_fit.h"

namespace varnholt::detail {

inline constexpr std::string_view kContinuationIndent = "  ";
inline constexpr std::string_view kContinuationMark = "_w";

// The room a row has in one of the fonts the chosen engines draw it in.
struct RowRoom {
  ValueFontMetrics font;
  int room = 0;
  bool byAdvance = false;  // a character fits when its advance does (a count of characters)
};

// What cutting the lines of one kind into rows needs, worked out once per
// conversion: the rooms the rows must fit, and for each room the units the
// line's prefix and a continuation row's indent take before the text.
struct RowCutting {
  std::span<const RowRoom> rooms;
  std::vector<int> prefixUnits;
  std::vector<int> indentUnits;
  bool asTyped = false;
  // With colourCodes false (as typed only) a typed \c shows as its two
  // characters.
  bool colourCodes = true;
};

// The units `written` (as it stands in a value text) advances in `font`, as
// the engine draws it: escapes decoded, colour codes taking none.
int writtenUnits(std::string_view written, const ValueFontMetrics& font);

// The parts of `line` shown on one row each when it follows its prefix (and
// on later rows the indent) in every one of the rooms, written as is or,
// with asTyped, as typed. Joined they give the line. Rows are measured as
// the engine draws them: its escapes decoded, bytes that make one character
// only once decoded taken as that character, and a row breaks only where
// every room's engine draws a character boundary, never inside a colour
// code or right after one (it colours what follows it), nor, written as is,
// after a backslash (which would escape the closing quote). A row breaks
// after the last blank that fits (or the blank just past the edge, which
// hides nothing), else after the last character that fits; a break that
// would start the next row with a dash (after blanks and colour codes),
// which reads in the game as an item of its own, is taken only where no
// other fits: then an earlier blank, else a cut inside a word, wins. A row
// holds at least one character. One part when there are no rooms or the
// line fits.
std::vector<std::string_view> wrapRows(std::string_view line, const RowCutting& cutting);

// Whether the row, written as `cutting` writes it, shows a dash as its first
// character that is no blank: a continuation row that does reads as an item.
bool beginsWithDash(std::string_view row, const RowCutting& cutting);

// Whether the value-list line is a continuation row: the name before its
// first "{0, \"" ends with "_w" and digits.
bool isContinuationRow(std::string_view valueListLine);

}  // namespace varnholt::detail
