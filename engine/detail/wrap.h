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
#include "engine/text_model.h"

namespace varnholt::detail {

inline constexpr std::string_view kContinuationIndent = "  ";
inline constexpr std::string_view kContinuationMark = "_w";

// The room a row has in one of the fonts the chosen engines draw it in.
struct RowRoom {
  ValueFontMetrics font;
  int room = 0;
  bool byAdvance = false;  // a character fits when its advance does (a count of characters)
};

// The rooms a wrapped row must fit, worked out once per conversion: with
// wrapRoom, that many units of GZDoom's font; with wrapToScreens, for each
// way the chosen engines draw, the narrowest room of the screens. Empty when
// the settings do not wrap.
std::vector<RowRoom> rowRooms(const ConversionSettings& settings);

// The parts of `line` shown on one row each when it follows `prefix` (and
// on later rows the indent) in every one of `rooms`, written as is or, with
// `asTyped`, as typed. Joined they give the line. A row breaks after the last
// blank that fits (or the blank just past the edge, which hides nothing),
// else after the last character that fits, never inside a
// backslash sequence or after a backslash (which would escape the closing
// quote); a row holds at least one character. One part when `rooms` is
// empty or the line fits. With `colourCodes` false (as typed only) a typed
// \c shows as its two characters.
std::vector<std::string_view> wrapRows(std::string_view line, std::string_view prefix, bool asTyped,
                                       std::span<const RowRoom> rooms, bool colourCodes = true);

// Whether the value-list line is a continuation row: the name before its
// first "{0, \"" ends with "_w" and digits.
bool isContinuationRow(std::string_view valueListLine);

}  // namespace varnholt::detail
