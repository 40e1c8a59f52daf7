// How each engine draws the characters of an option's value: which glyph it
// draws for a character, or none, and how far each one advances.
//
// GZDoom's small font is derived from GNU Unifont: every character advances
// 8 units and the ones it stores 16 pixels wide 17 (CJK and more: the font
// decides); their lit pixels end 8 units after the pen (6 for ". : , ; |",
// 16 for the wide ones).
//
// The classic engines draw the IWAD's small font (its STCFN033 to STCFN255
// patches) with the glyphs their own pk3 adds. Zandronum and ZDoom draw a
// text byte by byte, one glyph per byte, as if it were Latin-1; LZDoom 3.88
// reads it as UTF-8. A character with no glyph of its own is drawn as its
// capital, or else once stripped of its accent (Zandronum and ZDoom by
// their Latin-1 table, LZDoom also for Latin Extended-A, typographic
// quotes and a few Cyrillic letters); a character that still has none is
// a gap. A glyph advances its patch's width and lights up to one unit
// before that.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine_profile.h"

namespace varnholt {

// The widths of an IWAD's small-font patches, by their number: STCFN033 to
// STCFN255; 0 where the WAD has no such patch. How an engine places them
// (Doom's STCFN121 is a "|", not a "y") is the engine's matter.
struct IwadFont {
  std::array<std::uint8_t, 256> widths{};
  bool operator==(const IwadFont&) const = default;
};

// Freedoom: Phase 2's small font (freedoom2.wad, Debian's freedoom package).
const IwadFont& freedoomFont();

// The small font of the WAD file held in `wad`, or why it cannot be read (not
// a WAD, damaged, no STCFN patches). Later lumps of a name replace earlier
// ones, as in the engines.
struct IwadFontRead {
  std::optional<IwadFont> font;
  std::string error;
};
IwadFontRead readIwadFont(std::string_view wad);

// How an engine draws the characters of a decoded value text.
class ValueFontMetrics {
 public:
  ValueFontMetrics(const EngineProfile& engine, const IwadFont& iwad);

  struct Glyph {
    int advance = 0;  // units to the next character
    int extent = 0;   // units from the pen to the end of its lit pixels
  };
  // The character whose UTF-8 bytes are `bytes` (code point `c`), as drawn:
  // all its glyphs together in an engine that draws byte by byte.
  Glyph glyph(std::string_view bytes, char32_t c) const;

  // One glyph as the engine draws it: the character whose glyph it is (0
  // for a gap, where nothing is drawn) and its advance.
  struct Drawn {
    char32_t shown = 0;
    int advance = 0;
  };
  // Calls `visit(Drawn)` for each glyph the engine draws for the character:
  // one per byte in an engine that draws byte by byte.
  template <typename Visit>
  void forEachDrawn(std::string_view bytes, char32_t c, Visit visit) const {
    if (engine_->drawsUtf8) {
      visit(drawnOf(c));
      return;
    }
    for (const char byte : bytes) visit(byteDrawn_[static_cast<unsigned char>(byte)].drawn);
  }

  // Whether the game shows the character as typed, or as its capital.
  bool showsAsTyped(std::string_view bytes, char32_t c) const;

  // The widest advance a byte of text can give, for quick bounds.
  int mostUnitsPerByte() const { return mostPerByte_; }
  // At least the units a text of these bytes advances, however it decodes
  // (colour codes and escapes counted as characters): a quick bound.
  int unitsBound(std::string_view bytes) const {
    int units = 0;
    for (const char byte : bytes) units += boundPerByte_[static_cast<unsigned char>(byte)];
    return units;
  }
  // Whether `other` gives every text of ASCII bytes the same bound.
  bool boundsAsciiAs(const ValueFontMetrics& other) const {
    return std::equal(boundPerByte_.begin(), boundPerByte_.begin() + 0x80,
                      other.boundPerByte_.begin());
  }
  // The ASCII characters the engine does not show as typed (nor as their
  // capital): a gap, or another glyph. Most lines hold none of them.
  bool oddAscii(char c) const { return c >= 0 && oddAscii_[static_cast<unsigned char>(c)]; }
  // Whether \c followed by `letter` (a byte) gives a colour.
  bool knowsColourLetter(char letter) const;
  const EngineProfile& engine() const { return *engine_; }

 private:
  struct ByteDrawn {
    Drawn drawn;
    int extent = 0;
  };
  Drawn drawnOf(char32_t c) const;
  ByteDrawn wideDrawn(char32_t c) const;  // a code point past U+00FF, drawn as UTF-8

  const EngineProfile* engine_;
  // For an engine that draws byte by byte, each byte; as UTF-8, each code
  // point up to U+00FF.
  std::array<ByteDrawn, 256> byteDrawn_{};
  std::array<bool, 128> oddAscii_{};
  std::array<std::uint8_t, 256> boundPerByte_{};
  int gapAdvance_ = 4;
  int mostPerByte_ = 8;
};

// A glyph's pixels as an engine's colour translation takes them, row by
// row: -1 where unlit, else the pixel's luminosity level, from 0 (the
// font's darkest colour) to 256 (its brightest), which a text colour's range
// turns into a colour (engine/game_view.h: shadeOf). `left` and `top` place
// its first pixel from the pen and the row's top, in units.
struct GlyphPixels {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<std::int16_t> levels;
  bool empty() const { return width == 0 || height == 0; }
  std::int16_t at(int x, int y) const {
    return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// NewSmallFont's glyph (GZDoom, UZDoom) for one bitmap of the engine's .hex
// font (32 or 64 hex digits: 16 rows of 8 or 16 pixels, the leftmost the
// top bit): the bitmap in the font's bright shade over an outline in its
// dark one, the bitmap moved a unit in each of the eight directions, so the
// glyph spans two units more each way and starts a unit above and left of
// the pen. Empty for digits that are not such a bitmap.
GlyphPixels newSmallFontGlyph(std::string_view hexDigits);

// The bitmap of code point `c` in the text of a .hex font (lines of
// "CODE:DIGITS", in code point order); empty when it holds none.
std::string_view hexFontBitmap(std::string_view hexFont, char32_t c);

// A big font as the engines keep it in one lump (Doom's DBIGFONT: "FON2",
// one height for all, each character's advance, a palette sorted by
// brightness and each glyph's pixels run-length coded). Only the bytes from
// FirstChar to LastChar have glyphs; a lowercase letter the font lacks is
// drawn as its capital, and a space advances `spaceWidth`.
struct BigFont {
  int height = 0;
  int kerning = 0;  // added after each character
  int spaceWidth = 0;
  std::array<int, 256> advances{};
  std::array<GlyphPixels, 256> glyphs{};

  // The byte whose glyph is drawn for `c`: its own, else its capital's; 0
  // when the font has neither (a gap that advances spaceWidth).
  unsigned char glyphFor(char32_t c) const;
  int advanceOf(char32_t c) const;
  // The units a UTF-8 text advances, as the engine measures it to centre it.
  int widthOf(std::string_view text) const;
};
struct BigFontRead {
  std::optional<BigFont> font;
  std::string error;
};
// The FON2 lump held in `lump`.
BigFontRead readBigFont(std::string_view lump);
// The big font of the WAD held in `wad`: its last DBIGFONT lump.
BigFontRead readWadBigFont(std::string_view wad);

// The classic engines' small font as pixels: the WAD's STCFN033 to STCFN255
// patches, with `extra` patches (the engine's own pk3's, by character, in
// Doom's patch format) put where the WAD has none, their levels spread over
// all the colours the font uses, as the engines spread them. Doom's
// STCFN121, a "|" named as "y", is put at "|" when the font has no x and z.
struct SmallFontPixels {
  std::array<GlyphPixels, 256> glyphs{};
  std::map<char32_t, GlyphPixels> wide;  // characters past U+00FF (LZDoom's Cyrillic)
  std::string error;                     // why the WAD gives none; empty when it gives some
  const GlyphPixels* glyphOf(char32_t c) const;
};
SmallFontPixels readSmallFontPixels(
    std::string_view wad, std::span<const std::pair<char32_t, std::string_view>> extra = {});

// The text as `font` shows it, for screen readers and messages: each glyph
// as the character whose glyph it is, each gap as a blank. `text` is a
// decoded value text without colour codes.
std::string shownText(std::string_view text, const ValueFontMetrics& font);

}  // namespace varnholt
