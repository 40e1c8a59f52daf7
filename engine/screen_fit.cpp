/*
 * Models where an engine's option menu draws an entry's value and how much of a text stays on
 * screen. menuScale turns a screen size into the menu's integer scale by one of two rules chosen
 * by engine.scale; valueStartPixel, entryRoom and the centred-row counts build on it to turn font
 * units into pixels. The text measures walk the drawn characters through forEachDrawnCharacter,
 * which calls colourCodeEnd to skip colour codes, and take each character's advance and extent
 * from the font. parseScreenList reads a list of screens given as text.
 */
#include "engine/screen_fit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/text_ops.h"

namespace varnholt {

namespace {

constexpr GameScreen kDefaultScreens[] = {
    {1920, 1080}, {2560, 1440}, {1366, 768}, {3840, 2160}, {1920, 1200}, {3440, 1440},
};

}  // namespace

std::string GameScreen::label() const {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::span<const GameScreen> defaultScreens() { return kDefaultScreens; }

// Any bad item rejects the whole list: "" and a trailing comma leave an item with no "x", and a
// blank makes a side fail the digit check. Duplicates are dropped, keeping the first one's place.
std::optional<std::vector<GameScreen>> parseScreenList(std::string_view list) {
  std::vector<GameScreen> screens;
  // 0 marks a failure: empty, more than five digits, a non-digit, or outside 320 to 16384; the
  // five-digit cap keeps the value at most 99999 before the range test.
  const auto side = [](std::string_view digits) -> int {
    if (digits.empty() || digits.size() > 5) return 0;
    int value = 0;
    for (const char c : digits) {
      if (!isAsciiDigit(c)) return 0;
      value = value * 10 + (c - '0');
    }
    return value >= 320 && value <= 16384 ? value : 0;
  };
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    const std::size_t x = item.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const GameScreen screen{side(item.substr(0, x)), side(item.substr(x + 1))};
    if (screen.width == 0 || screen.height == 0) return std::nullopt;
    if (std::find(screens.begin(), screens.end(), screen) == screens.end()) {
      screens.push_back(screen);
    }
    if (comma == std::string_view::npos) return screens;
    list.remove_prefix(comma + 1);
  }
}

// Height is held at 1 or more so the ratios below never divide by zero.
int menuScale(const EngineProfile& engine, const GameScreen& screen) {
  const int width = screen.width;
  const int height = std::max(1, screen.height);
  if (engine.scale == MenuScale::HeldWidth) {
    int w = width;
    const double aspect = static_cast<double>(w) / height;
    // A screen wider than 1.7:1 is treated as 1.7 times its height wide: 1920x1080 becomes about
    // 1836, which returns 2. factor only reaches the last return when w is 1920 or more, where it
    // is w / 640; 1920x1200 gives 3 * 0.7, so 2.
    if (aspect > 1.7) w = static_cast<int>(w * 1.7 / aspect);
    int factor = w / 640;
    if (w < 640) {
      factor = 1;
    } else if (w >= 1024 && w < 1280) {
      factor = 2;
    } else if (w >= 1600 && w < 1920) {
      factor = 3;
    }
    if (w < 1360) return 1;
    if (w < 1920) return 2;
    return std::max(1, static_cast<int>(factor * 0.7));
  }
  // The screen's ratio class and its width multiplier (of 48).
  int multiplier = 48;
  bool fiveByFour = false;
  // 16:9 and 17:10 allow a miss of 10 pixels, 16:10 a miss of 60 except 320x200 and 640x400, and
  // 5:4 must be exact; 48 * 40 / 51 is 37. For 1920x1080: multiplier 36, cx1 4, cy1 5, cx2 6, cy2
  // 5, so the result is cx1, 4.
  if (std::abs(height * 16 / 9 - width) < 10) {
    multiplier = 36;
  } else if (std::abs(height * 17 / 10 - width) < 10) {
    multiplier = 48 * 40 / 51;
  } else if (std::abs(height * 16 / 10 - width) < 60 &&
             !((width == 320 && height == 200) || (width == 640 && height == 400))) {
    multiplier = 40;
  } else if (height * 5 / 4 == width) {
    multiplier = 45;
    fiveByFour = true;
  }
  // For 5:4 the height is scaled instead of the width.
  const int cwidth = fiveByFour ? width : width * multiplier / 48;
  const int cheight = fiveByFour ? height * multiplier / 48 : height;
  const int cx1 = std::max(cwidth / 320, 1), cy1 = std::max(cheight / 200, 1);
  const int cx2 = std::max(width / 320, 1), cy2 = std::max(height / 200, 1);
  int cleanX = cx1, cleanY = cy1;
  // Keeps whichever pair, scaled or raw, has the smaller gap between its x and y factors; a tie
  // keeps the scaled pair.
  if (std::abs(cx1 - cy1) > std::abs(cx2 - cy2)) {
    cleanX = cx2;
    cleanY = cy2;
  }
  if (cleanX > 1 && cleanY > 1 && cleanX != cleanY) cleanX = std::min(cleanX, cleanY);
  if (width >= 800 && width < 960) return cleanX;
  if (cx1 < cx2) return cx1;
  // 1280x1024 (exact 5:4) reaches here with cleanX 4 and cx1 equal to cx2, so scale starts at 3;
  // 960 does not exceed 1280 * 3 / 4, giving 3. The loop never goes below 2.
  int scale = std::max(cleanX - 1, 1);
  while (scale * 320 > width * 3 / 4 && scale > 2) --scale;
  return scale;
}

int valueStartPixel(const EngineProfile& engine, const GameScreen& screen) {
  return screen.width / 2 + engine.valueStart * menuScale(engine, screen);
}

// Integer division truncates the pixels left to the right edge into whole font units; a start past
// the edge gives 0.
int entryRoom(const EngineProfile& engine, const GameScreen& screen) {
  const int scale = menuScale(engine, screen);
  return std::max(0, (screen.width - valueStartPixel(engine, screen)) / scale);
}

// left may be negative when the row is wider than the screen; a character counts only when its
// whole cell lies between 0 and the width. Width 1920, step 100, 21 characters: left is -90, so
// characters 1 to 19 show, 19 in all.
std::size_t centredRowShown(const EngineProfile& engine, const GameScreen& screen, int advance,
                            std::size_t count) {
  const long step = static_cast<long>(advance) * menuScale(engine, screen);
  // The engine's division truncates toward zero, as C++'s does.
  const long left = (screen.width - static_cast<long>(count) * step) / 2;
  std::size_t whole = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const long pen = left + static_cast<long>(k) * step;
    if (pen >= 0 && pen + step <= screen.width) ++whole;
  }
  return whole;
}

std::size_t centredRowRoom(const EngineProfile& engine, const GameScreen& screen, int advance) {
  const long step = static_cast<long>(advance) * menuScale(engine, screen);
  // A step of 0 or less gives SIZE_MAX, as any count fits.
  return step > 0 ? static_cast<std::size_t>(screen.width / step) : SIZE_MAX;
}

// A "[" runs to its "]" inclusive, or to the text's end when none follows. Otherwise the code
// takes one code point, except with the IWAD small font when the next byte is the last and no
// known colour letter: then only 0x1C is skipped and that byte is drawn. A 0x1C as the very last
// byte ends at at + 1.
std::size_t colourCodeEnd(std::string_view drawn, std::size_t at, const ValueFontMetrics& font) {
  std::size_t i = at + 1;
  const bool classic = font.engine().font == ValueFont::IwadSmallFont;
  if (i < drawn.size() && drawn[i] == '[') {
    const std::size_t close = drawn.find(']', i);
    i = close == std::string_view::npos ? drawn.size() : close + 1;
  } else if (i < drawn.size() &&
             !(classic && i + 1 == drawn.size() && !font.knowsColourLetter(drawn[i]))) {
    nextCodePoint(drawn, i);
  }
  return i;
}

// Line breaks are not special here: their glyph's advance counts like any other.
int advanceOf(std::string_view drawn, const ValueFontMetrics& font) {
  int units = 0;
  forEachDrawnCharacter(drawn, font, [&](char32_t c, std::string_view bytes) {
    units += font.glyph(bytes, c).advance;
  });
  return units;
}

// A character fits when the units used before it plus its extent are at most room; after the first
// that does not, fitting stays fixed for the rest of the text, line breaks included. Room 8,
// glyphs of advance and extent 4: "ab c" shows 2 of 3 and is cut, while "ab  " shows 2 of 2.
TextFit fitInRoom(std::string_view drawn, const ValueFontMetrics& font, int room) {
  // Blanks past the edge lose nothing, so the count ends at the last
  // character that is not a blank.
  std::size_t characters = 0;
  std::size_t fitting = 0;
  TextFit fit;
  int used = 0;
  bool overflowed = false;
  forEachDrawnCharacter(drawn, font, [&](char32_t c, std::string_view bytes) {
    ++characters;
    if (c == '\n') {
      used = 0;
    } else {
      const ValueFontMetrics::Glyph glyph = font.glyph(bytes, c);
      if (used + glyph.extent > room) overflowed = true;
      used += glyph.advance;
    }
    if (!overflowed) fitting = characters;
    if (c != ' ') fit.total = characters;
  });
  // Taking the smaller count drops trailing blanks that happened to fit.
  fit.shown = std::min(fitting, fit.total);
  return fit;
}

// neededThroughBlanks is the widest used + extent seen so far, but needed copies it only at a
// non-blank, so trailing blanks never raise it while blanks between words do. "ab " with advance
// and extent 4 needs 8, matching fitInRoom showing both letters in room 8.
int roomNeeded(std::string_view drawn, const ValueFontMetrics& font) {
  // Blanks after the last other character may stick out; a line break
  // is no blank.
  int needed = 0;
  int neededThroughBlanks = 0;
  int used = 0;
  forEachDrawnCharacter(drawn, font, [&](char32_t c, std::string_view bytes) {
    if (c == '\n') {
      used = 0;
    } else {
      const ValueFontMetrics::Glyph glyph = font.glyph(bytes, c);
      neededThroughBlanks = std::max(neededThroughBlanks, used + glyph.extent);
      used += glyph.advance;
    }
    if (c != ' ') needed = neededThroughBlanks;
  });
  return needed;
}

}  // namespace varnholt
