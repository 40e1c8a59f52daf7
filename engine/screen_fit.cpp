#include "engine/screen_fit.h"

#include <algorithm>

#include "engine/detail/text_ops.h"

namespace varnholt {

namespace {

constexpr int kKerning = -1;
constexpr int kCellAdvance = 9;

// The code points the font draws double width: the East Asian wide and
// full-width blocks (Hangul Jamo, CJK, Hiragana, Katakana, Hangul
// syllables, compatibility ideographs, full-width forms).
bool isDoubleWidth(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  constexpr Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6},
  };
  return std::any_of(std::begin(kWide), std::end(kWide),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// The menu's scale (the engine's CleanXfac_1): 1 below 1360 pixels of width,
// the width first narrowed to an aspect of 17:10 on wider screens.
int menuScale(int width, int height) {
  int w = width;
  if (height > 0 && static_cast<double>(w) / height > 1.7) {
    w = static_cast<int>(height * 1.7);
  }
  if (w < 1360) return 1;
  if (w < 1920) return 2;
  const int factor = (w >= 1600 && w < 1920) ? 3 : w / 640;
  return std::max(1, static_cast<int>(factor * 0.7));
}

}  // namespace

int glyphAdvance(char32_t c) {
  return (isDoubleWidth(c) ? 2 * kCellAdvance : kCellAdvance) + kKerning;
}

int entryStart(const GameScreen& screen) {
  const int scale = menuScale(screen.width, screen.height);
  // The menu's indent: the widest label (the entries have none; below 640
  // pixels the engine takes half the screen) plus 4, less half the scaled
  // width, never below 0.
  const int widestLabel = screen.width < 640 ? screen.width / 2 : 0;
  const int indent = std::max(0, widestLabel + 4 + 40 - screen.width / scale / 2);
  constexpr int kCursorSpace = 14;
  return (screen.width / 2 + (indent + kCursorSpace) * scale) / scale;
}

int entryRoom(const GameScreen& screen) {
  const int scale = menuScale(screen.width, screen.height);
  const int rightEdge = screen.width * 9 / 10;
  return std::max(0, rightEdge / scale - entryStart(screen));
}

TextFit fitInRoom(std::string_view drawn, int room) {
  // Blanks past the edge lose nothing, so the count ends at the last
  // character that is not a blank.
  std::size_t characters = 0;
  std::size_t fitting = 0;
  TextFit fit;
  int used = 0;
  bool overflowed = false;
  for (std::size_t i = 0; i < drawn.size();) {
    if (drawn[i] == '\x1c') {
      ++i;
      if (i < drawn.size() && drawn[i] == '[') {
        const std::size_t close = drawn.find(']', i);
        i = close == std::string_view::npos ? drawn.size() : close + 1;
      } else if (i < drawn.size()) {
        detail::nextCodePoint(drawn, i);
      }
      continue;
    }
    const char32_t c = detail::nextCodePoint(drawn, i);
    ++characters;
    if (c == '\n') {
      used = 0;
    } else {
      used += glyphAdvance(c);
      if (used > room) overflowed = true;
    }
    if (!overflowed) fitting = characters;
    if (c != ' ') fit.total = characters;
  }
  fit.shown = std::min(fitting, fit.total);
  return fit;
}

}  // namespace varnholt
