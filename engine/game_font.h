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
#include <optional>
#include <string>
#include <string_view>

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

// The text as `font` shows it, for screen readers and messages: each glyph
// as the character whose glyph it is, each gap as a blank. `text` is a
// decoded value text without colour codes.
std::string shownText(std::string_view text, const ValueFontMetrics& font);

}  // namespace varnholt
