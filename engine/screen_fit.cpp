#include "engine/screen_fit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/text_ops.h"

namespace varnholt {

namespace {

constexpr GameScreen kDefaultScreens[] = {
    {1920, 1080}, {2560, 1440}, {1366, 768}, {3840, 2160}, {1920, 1200}, {3440, 1440},
};

// The code points GZDoom's small font stores 16 pixels wide.
struct Range {
  char32_t first, last;
};
constexpr Range kDoubleWidth[] = {
#include "engine/detail/double_width_table.inc"
};

bool isDoubleWidth(char32_t c) {
  if (c < kDoubleWidth[0].first) return false;
  const auto* after = std::upper_bound(std::begin(kDoubleWidth), std::end(kDoubleWidth), c,
                                       [](char32_t v, const Range& r) { return v < r.first; });
  return after != std::begin(kDoubleWidth) && c <= std::prev(after)->last;
}

// The letter an accented Latin-1 letter falls back to when the font lacks it.
char baseLetter(unsigned char byte) {
  constexpr struct {
    unsigned char first, last;
    char base;
  } kBases[] = {
      {0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'}, {0xD1, 0xD1, 'N'},
      {0xD2, 0xD6, 'O'}, {0xD9, 0xDC, 'U'}, {0xDD, 0xDD, 'Y'}, {0xE0, 0xE5, 'a'}, {0xE7, 0xE7, 'c'},
      {0xE8, 0xEB, 'e'}, {0xEC, 0xEF, 'i'}, {0xF1, 0xF1, 'n'}, {0xF2, 0xF6, 'o'}, {0xF9, 0xFC, 'u'},
      {0xFD, 0xFD, 'y'}, {0xFF, 0xFF, 'y'},
  };
  for (const auto& range : kBases) {
    if (byte >= range.first && byte <= range.last) return range.base;
  }
  return 0;
}

bool isAsciiLower(unsigned char byte) { return byte >= 'a' && byte <= 'z'; }

// The Freedoom: Phase 2 widths, "!" to "}" (0 where it has no patch).
constexpr std::uint8_t kFreedoomAscii[] = {
    4, 7, 9, 7, 9, 8, 4, 6, 6, 8, 7, 4, 7, 4, 7,  // ! " # $ % & ' ( ) * + , - . /
    7, 5, 7, 7, 7, 7, 7, 7, 8, 7,                 // 0-9
    4, 4, 6, 7, 6, 7, 9,                          // : ; < = > ? @
    9, 8, 8, 8, 7, 7, 7, 7, 6, 7, 7, 7, 9,        // A-M
    8, 9, 8, 9, 7, 8, 8, 8, 9, 9, 8, 8, 7,        // N-Z
    6, 7, 6, 7, 7, 4,                             // [ \ ] ^ _ `
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // a-m
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // n-z
    7, 4, 7,                                      // { | }
};

IwadFont makeFreedoomFont() {
  IwadFont font;
  for (std::size_t i = 0; i < std::size(kFreedoomAscii); ++i)
    font.widths[33 + i] = kFreedoomAscii[i];
  return font;
}

std::int32_t readInt32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string GameScreen::label() const {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::span<const GameScreen> defaultScreens() { return kDefaultScreens; }

std::optional<std::vector<GameScreen>> parseScreenList(std::string_view list) {
  std::vector<GameScreen> screens;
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

const IwadFont& freedoomFont() {
  static const IwadFont font = makeFreedoomFont();
  return font;
}

IwadFontRead readIwadFont(std::string_view wad) {
  IwadFontRead result;
  if (wad.size() < 12 || (wad.substr(0, 4) != "IWAD" && wad.substr(0, 4) != "PWAD")) {
    result.error = "it is not a WAD file (no IWAD or PWAD signature)";
    return result;
  }
  const std::int32_t count = readInt32(wad, 4);
  const std::int32_t directory = readInt32(wad, 8);
  if (count < 0 || directory < 0 ||
      static_cast<std::uint64_t>(directory) + 16ull * static_cast<std::uint64_t>(count) >
          wad.size()) {
    result.error = "its lump directory lies outside the file: the WAD is damaged";
    return result;
  }
  // Later lumps of a name replace earlier ones, as in the engines.
  std::array<std::int32_t, 256> widthOf{};
  widthOf.fill(-1);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t entry =
        static_cast<std::size_t>(directory) + 16 * static_cast<std::size_t>(i);
    char name[9] = {};
    std::memcpy(name, wad.data() + entry + 8, 8);
    if (std::strncmp(name, "STCFN", 5) != 0 || !isAsciiDigit(name[5]) || !isAsciiDigit(name[6]) ||
        !isAsciiDigit(name[7])) {
      continue;
    }
    const int code = (name[5] - '0') * 100 + (name[6] - '0') * 10 + (name[7] - '0');
    if (code < 33 || code > 255) continue;
    const std::int32_t at = readInt32(wad, entry);
    const std::int32_t size = readInt32(wad, entry + 4);
    if (at < 0 || size < 8 ||
        static_cast<std::uint64_t>(at) + static_cast<std::uint64_t>(size) > wad.size()) {
      result.error = "the patch STCFN" + std::string(name + 5, 3) +
                     " lies outside the file: the WAD is damaged";
      return result;
    }
    const int width = static_cast<unsigned char>(wad[static_cast<std::size_t>(at)]) |
                      static_cast<unsigned char>(wad[static_cast<std::size_t>(at) + 1]) << 8;
    widthOf[static_cast<std::size_t>(code)] = std::clamp(width, 0, 255);
  }
  if (widthOf['y'] >= 0 && (widthOf['x'] < 0 || widthOf['z'] < 0)) {
    if (widthOf['|'] < 0) widthOf['|'] = widthOf['y'];
    widthOf['y'] = -1;
  }
  IwadFont font;
  bool any = false;
  for (std::size_t c = 0; c < 256; ++c) {
    if (widthOf[c] <= 0) continue;
    font.widths[c] = static_cast<std::uint8_t>(widthOf[c]);
    any = true;
  }
  if (!any) {
    result.error = "it holds no small font (no STCFN033 to STCFN255 patches)";
    return result;
  }
  result.font = font;
  return result;
}

int menuScale(const EngineProfile& engine, const GameScreen& screen) {
  const int width = screen.width;
  const int height = std::max(1, screen.height);
  if (engine.scale == MenuScale::HeldWidth) {
    int w = width;
    const double aspect = static_cast<double>(w) / height;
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
  const int cwidth = fiveByFour ? width : width * multiplier / 48;
  const int cheight = fiveByFour ? height * multiplier / 48 : height;
  const int cx1 = std::max(cwidth / 320, 1), cy1 = std::max(cheight / 200, 1);
  const int cx2 = std::max(width / 320, 1), cy2 = std::max(height / 200, 1);
  int cleanX = cx1, cleanY = cy1;
  if (std::abs(cx1 - cy1) > std::abs(cx2 - cy2)) {
    cleanX = cx2;
    cleanY = cy2;
  }
  if (cleanX > 1 && cleanY > 1 && cleanX != cleanY) cleanX = std::min(cleanX, cleanY);
  if (width >= 800 && width < 960) return cleanX;
  if (cx1 < cx2) return cx1;
  int scale = std::max(cleanX - 1, 1);
  while (scale * 320 > width * 3 / 4 && scale > 2) --scale;
  return scale;
}

int valueStartPixel(const EngineProfile& engine, const GameScreen& screen) {
  return screen.width / 2 + engine.valueStart * menuScale(engine, screen);
}

int entryRoom(const EngineProfile& engine, const GameScreen& screen) {
  const int scale = menuScale(engine, screen);
  return std::max(0, (screen.width - valueStartPixel(engine, screen)) / scale);
}

ValueFontMetrics::ValueFontMetrics(const EngineProfile& engine, const IwadFont& iwad)
    : engine_(&engine) {
  for (std::size_t b = 0; b < 256; ++b) shownBytes_[b] = static_cast<char>(b);
  if (engine.font == ValueFont::NewSmallFont) {
    for (Glyph& glyph : byteGlyphs_) glyph = {8, 8};
    for (const char narrow : std::string_view(".:,;|")) {
      byteGlyphs_[static_cast<unsigned char>(narrow)].extent = 6;
    }
    // Every byte of a character, and a stray continuation byte alone, is
    // worth 8 units; a character of two bytes may be double width (17).
    for (std::size_t b = 0; b < 256; ++b) boundPerByte_[b] = b >= 0xC0 && b < 0xE0 ? 9 : 8;
    mostPerByte_ = 9;
    return;
  }
  const int missing = (iwad.widths['N'] + 1) / 2 > 0 ? (iwad.widths['N'] + 1) / 2 : 4;
  mostPerByte_ = missing;
  for (std::size_t b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    unsigned char drawn = byte;
    if (iwad.widths[drawn] == 0 && baseLetter(drawn) != 0) {
      drawn = static_cast<unsigned char>(baseLetter(drawn));
    }
    if (iwad.widths[drawn] == 0 && isAsciiLower(drawn))
      drawn = static_cast<unsigned char>(drawn - 32);
    const int width = byte < 33 ? 0 : iwad.widths[drawn];
    if (width == 0) {
      byteGlyphs_[b] = {missing, 0};
      shownBytes_[b] = ' ';
    } else {
      byteGlyphs_[b] = {width, width - 1};
      shownBytes_[b] = static_cast<char>(drawn);
    }
    if (b < 32) shownBytes_[b] = static_cast<char>(b);  // control bytes stay what they are
    mostPerByte_ = std::max(mostPerByte_, byteGlyphs_[b].advance);
  }
  for (std::size_t b = 0; b < 256; ++b) {
    // Drawn as UTF-8, a character takes at most the widest glyph, and a
    // stray continuation byte is one the font lacks.
    const int bound = !engine.drawsUtf8 || b < 0x80 ? byteGlyphs_[b].advance
                      : b >= 0xC0                   ? mostPerByte_
                                                    : missing;
    boundPerByte_[b] = static_cast<std::uint8_t>(bound);
  }
}

ValueFontMetrics::Glyph ValueFontMetrics::glyph(std::string_view bytes, char32_t c) const {
  if (engine_->font == ValueFont::NewSmallFont) {
    if (c < 0x80) return byteGlyph(static_cast<unsigned char>(c));
    return isDoubleWidth(c) ? Glyph{17, 16} : Glyph{8, 8};
  }
  if (engine_->drawsUtf8) {
    return c < 256 ? byteGlyph(static_cast<unsigned char>(c)) : byteGlyph(0x80);
  }
  Glyph whole;
  for (const char byte : bytes) {
    const Glyph one = byteGlyph(static_cast<unsigned char>(byte));
    if (one.extent > 0) whole.extent = whole.advance + one.extent;
    whole.advance += one.advance;
  }
  return whole;
}

bool ValueFontMetrics::knowsColourLetter(char letter) const {
  const char lower =
      letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  return (lower >= 'a' && lower <= engine_->lastColourLetter) || lower == '-';
}

char ValueFontMetrics::shownByte(unsigned char byte) const { return shownBytes_[byte]; }

namespace {

// Steps `i` over the colour code whose 0x1C stands at `i`: "[Name]" or the
// character after it, which the classic engines draw when it is the text's
// very last byte and no colour letter they know.
void skipColourCode(std::string_view drawn, std::size_t& i, const ValueFontMetrics& font) {
  ++i;
  const bool classic = font.engine().font == ValueFont::IwadSmallFont;
  if (i < drawn.size() && drawn[i] == '[') {
    const std::size_t close = drawn.find(']', i);
    i = close == std::string_view::npos ? drawn.size() : close + 1;
  } else if (i < drawn.size() &&
             !(classic && i + 1 == drawn.size() && !font.knowsColourLetter(drawn[i]))) {
    nextCodePoint(drawn, i);
  }
}

// Calls `visit(c, bytes)` for each character the engine draws of `drawn`,
// its colour codes left out.
template <class Visit>
void forEachDrawn(std::string_view drawn, const ValueFontMetrics& font, Visit visit) {
  for (std::size_t i = 0; i < drawn.size();) {
    if (drawn[i] == '\x1c') {
      skipColourCode(drawn, i, font);
      continue;
    }
    const std::size_t start = i;
    const char32_t c = nextCodePoint(drawn, i);
    visit(c, drawn.substr(start, i - start));
  }
}

}  // namespace

int advanceOf(std::string_view drawn, const ValueFontMetrics& font) {
  int units = 0;
  forEachDrawn(drawn, font,
               [&](char32_t c, std::string_view bytes) { units += font.glyph(bytes, c).advance; });
  return units;
}

TextFit fitInRoom(std::string_view drawn, const ValueFontMetrics& font, int room) {
  // Blanks past the edge lose nothing, so the count ends at the last
  // character that is not a blank.
  std::size_t characters = 0;
  std::size_t fitting = 0;
  TextFit fit;
  int used = 0;
  bool overflowed = false;
  forEachDrawn(drawn, font, [&](char32_t c, std::string_view bytes) {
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
  fit.shown = std::min(fitting, fit.total);
  return fit;
}

}  // namespace varnholt
