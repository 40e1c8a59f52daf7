#include "engine/detail/wrap.h"

#include "engine/detail/text_ops.h"
#include "engine/screen_fit.h"

namespace varnholt::detail {

namespace {

// One piece of a written text as the engine draws it: a character, or a
// colour code, which takes no room.
struct Piece {
  std::size_t end = 0;
  int width = 0;
  bool blank = false;
  bool endsWithBackslash = false;
};

bool isOctal(char c) { return c >= '0' && c <= '7'; }
bool isHex(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The piece at `at` of `text`, written as is (every backslash sequence the
// engine decodes is one piece) or as typed (only \c colour codes are).
Piece pieceAt(std::string_view text, std::size_t at, bool asTyped) {
  Piece piece;
  std::size_t i = at;
  if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'c') {
    i += 2;
    if (i < text.size() && text[i] == '[') {
      const std::size_t close = text.find(']', i);
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else if (i < text.size()) {
      nextCodePoint(text, i);
    }
    piece.end = i;
    piece.endsWithBackslash = text[i - 1] == '\\';
    return piece;
  }
  if (text[i] == '\\' && !asTyped && i + 1 < text.size()) {
    ++i;
    char32_t shown = 0;
    if (text[i] == 'x' || text[i] == 'X') {
      ++i;
      for (int digits = 0; digits < 2 && i < text.size() && isHex(text[i]); ++digits) ++i;
      shown = 'x';
    } else if (isOctal(text[i])) {
      ++i;
      for (int digits = 1; digits < 3 && i < text.size() && isOctal(text[i]); ++digits) ++i;
      shown = '0';
    } else {
      shown = nextCodePoint(text, i);
    }
    piece.end = i;
    piece.width = glyphAdvance(shown);
    piece.endsWithBackslash = text[i - 1] == '\\';
    return piece;
  }
  const char32_t c = nextCodePoint(text, i);
  piece.end = i;
  piece.width = glyphAdvance(c);
  piece.blank = c == ' ';
  piece.endsWithBackslash = c == '\\' && !asTyped;
  return piece;
}

int writtenWidth(std::string_view text, bool asTyped) {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Piece piece = pieceAt(text, i, asTyped);
    width += piece.width;
    i = piece.end;
  }
  return width;
}

}  // namespace

std::vector<std::string_view> wrapRows(std::string_view line, std::string_view prefix, bool asTyped,
                                       int room) {
  std::vector<std::string_view> rows;
  if (room <= 0) {
    rows.push_back(line);
    return rows;
  }
  const int prefixWidth = writtenWidth(prefix, false);
  const int indentWidth = writtenWidth(kContinuationIndent, false);
  std::size_t start = 0;
  for (;;) {
    const int available = room - prefixWidth - (rows.empty() ? 0 : indentWidth);
    int used = 0;
    std::size_t at = start;
    std::size_t afterBlank = std::string_view::npos;
    std::size_t afterFit = std::string_view::npos;
    while (at < line.size()) {
      const Piece piece = pieceAt(line, at, asTyped);
      if (used + piece.width > available && at > start) {
        // A blank past the edge hides nothing: the row may end with it.
        if (piece.blank) afterBlank = piece.end;
        break;
      }
      used += piece.width;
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
