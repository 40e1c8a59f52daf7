#include "engine/detail/wrap.h"

#include <algorithm>

#include "engine/text_ops.h"

namespace varnholt::detail {

namespace {

// One piece of a written text as the engine draws it: a character, or a
// colour code, which takes no room.
struct Piece {
  std::size_t end = 0;
  std::string_view bytes;  // what is drawn: the character's bytes, or the one an escape gives
  char32_t shown = 0;
  bool colour = false;
  bool blank = false;
  bool endsWithBackslash = false;
};

bool isOctal(char c) { return c >= '0' && c <= '7'; }
bool isHex(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The piece at `at` of `text`, written as is (every backslash sequence the
// engine decodes is one piece) or as typed (only \c colour codes are, unless
// they too are written as typed).
Piece pieceAt(std::string_view text, std::size_t at, bool asTyped, bool colourCodes) {
  Piece piece;
  std::size_t i = at;
  if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'c' && colourCodes) {
    i += 2;
    if (i < text.size() && text[i] == '[') {
      const std::size_t close = text.find(']', i);
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else if (i < text.size()) {
      nextCodePoint(text, i);
    }
    piece.end = i;
    piece.colour = true;
    piece.endsWithBackslash = text[i - 1] == '\\';
    return piece;
  }
  if (text[i] == '\\' && !asTyped && i + 1 < text.size()) {
    ++i;
    if (text[i] == 'x' || text[i] == 'X') {
      ++i;
      for (int digits = 0; digits < 2 && i < text.size() && isHex(text[i]); ++digits) ++i;
      piece.bytes = "x";
    } else if (isOctal(text[i])) {
      ++i;
      for (int digits = 1; digits < 3 && i < text.size() && isOctal(text[i]); ++digits) ++i;
      piece.bytes = "0";
    } else {
      const std::size_t shownAt = i;
      nextCodePoint(text, i);
      piece.bytes = text.substr(shownAt, i - shownAt);
    }
    std::size_t first = 0;
    piece.shown = nextCodePoint(piece.bytes, first);
    piece.end = i;
    piece.endsWithBackslash = text[i - 1] == '\\';
    return piece;
  }
  piece.shown = nextCodePoint(text, i);
  piece.bytes = text.substr(at, i - at);
  piece.end = i;
  piece.blank = piece.shown == ' ';
  piece.endsWithBackslash = piece.shown == '\\' && !asTyped;
  return piece;
}

}  // namespace

int writtenUnits(std::string_view written, const ValueFontMetrics& font) {
  int width = 0;
  for (std::size_t i = 0; i < written.size();) {
    const Piece piece = pieceAt(written, i, false, true);
    if (!piece.colour) width += font.glyph(piece.bytes, piece.shown).advance;
    i = piece.end;
  }
  return width;
}

std::vector<std::string_view> wrapRows(std::string_view line, const RowCutting& cutting) {
  std::vector<std::string_view> rows;
  const std::span<const RowRoom> rooms = cutting.rooms;
  if (rooms.empty()) {
    rows.push_back(line);
    return rows;
  }
  const std::vector<int>& prefixUnits = cutting.prefixUnits;
  const std::vector<int>& indentUnits = cutting.indentUnits;
  const bool asTyped = cutting.asTyped;
  const bool colourCodes = cutting.colourCodes;
  std::vector<int> used(rooms.size());
  std::size_t start = 0;
  for (;;) {
    for (std::size_t r = 0; r < rooms.size(); ++r) {
      used[r] = prefixUnits[r] + (rows.empty() ? 0 : indentUnits[r]);
    }
    std::size_t at = start;
    std::size_t afterBlank = std::string_view::npos;
    std::size_t afterFit = std::string_view::npos;
    while (at < line.size()) {
      const Piece piece = pieceAt(line, at, asTyped, colourCodes);
      bool fits = true;
      if (!piece.colour) {
        for (std::size_t r = 0; r < rooms.size(); ++r) {
          const auto glyph = rooms[r].font.glyph(piece.bytes, piece.shown);
          const int needs = piece.blank || rooms[r].byAdvance ? glyph.advance : glyph.extent;
          fits = fits && used[r] + needs <= rooms[r].room;
        }
      }
      if (!fits && at > start) {
        // A blank past the edge hides nothing: the row may end with it.
        if (piece.blank) afterBlank = piece.end;
        break;
      }
      if (!piece.colour) {
        for (std::size_t r = 0; r < rooms.size(); ++r) {
          used[r] += rooms[r].font.glyph(piece.bytes, piece.shown).advance;
        }
      }
      at = piece.end;
      if (!piece.endsWithBackslash) {
        afterFit = at;
        if (piece.blank) afterBlank = at;
      }
    }
    if (at >= line.size()) {
      rows.push_back(line.substr(start));
      return rows;
    }
    std::size_t end = afterBlank != std::string_view::npos ? afterBlank : afterFit;
    if (end == std::string_view::npos) end = at;
    rows.push_back(line.substr(start, end - start));
    if (end >= line.size()) return rows;
    start = end;
  }
}

bool isContinuationRow(std::string_view valueListLine) {
  const std::size_t open = valueListLine.find("{0, \"");
  if (open == std::string_view::npos) return false;
  std::size_t digits = open;
  while (digits > 0 && isAsciiDigit(valueListLine[digits - 1])) --digits;
  return digits < open && valueListLine.substr(0, digits).ends_with(kContinuationMark);
}

}  // namespace varnholt::detail
