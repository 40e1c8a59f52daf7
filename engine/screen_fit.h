// How much of an entry's text an engine shows on a screen. The option menu
// draws an entry's value from a fixed place relative to the screen's centre
// line, in the engine's small font and at the menu's scale; the screen's
// right edge cuts whatever passes it. A character counts as shown when all
// its lit pixels are on the screen.
//
// Widths are in the font's units, which the menu's scale turns into pixels.
// GZDoom's small font advances 8 units a character and 17 for the ones it
// stores 16 pixels wide (CJK and more: the font decides); its lit pixels end
// 8 units after the pen (6 for ". : , ; |", 16 for the wide ones). The
// classic engines' IWAD font advances each glyph by its patch's width and
// lights it up to one unit before that; a glyph it lacks, a blank and a tab
// advance half the width of "N" (rounded up), lowercase borrows the capital
// and an accented Latin letter its base letter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_profile.h"

namespace varnholt {

struct GameScreen {
  int width = 0;
  int height = 0;
  std::string label() const;  // "1920x1080"
  bool operator==(const GameScreen&) const = default;
};

// The screens the width check speaks of unless told otherwise: those most
// players use (1920x1080, 2560x1440, 1366x768, 3840x2160, 1920x1200 and
// 3440x1440).
std::span<const GameScreen> defaultScreens();

// The screens of a comma-separated list of WxH ("1920x1080,800x600"), each
// side from 320 to 16384 pixels; no value when an item is not of that form.
std::optional<std::vector<GameScreen>> parseScreenList(std::string_view list);

// The widths of an IWAD's small-font patches STCFN033 to STCFN255, by
// character; 0 where the font has no patch.
struct IwadFont {
  std::array<std::uint8_t, 256> widths{};
  bool operator==(const IwadFont&) const = default;
};

// Freedoom: Phase 2's small font (freedoom2.wad, Debian's freedoom package).
const IwadFont& freedoomFont();

// The small font of the WAD file held in `wad`, or why it cannot be read (not
// a WAD, damaged, no STCFN patches). STCFN121 stands for "|" unless the WAD
// has STCFN120 and STCFN122 too, as the engines load it.
struct IwadFontRead {
  std::optional<IwadFont> font;
  std::string error;
};
IwadFontRead readIwadFont(std::string_view wad);

// The menu's scale on `screen` (the engine's CleanXfac_1).
int menuScale(const EngineProfile& engine, const GameScreen& screen);

// Where an entry's value starts on `screen`, in pixels from the left edge.
int valueStartPixel(const EngineProfile& engine, const GameScreen& screen);

// How an engine draws the characters of a decoded value text.
class ValueFontMetrics {
 public:
  ValueFontMetrics(const EngineProfile& engine, const IwadFont& iwad);

  struct Glyph {
    int advance = 0;  // units to the next character
    int extent = 0;   // units from the pen to the end of its lit pixels
  };
  // The character whose UTF-8 bytes are `bytes` (code point `c`), as drawn.
  Glyph glyph(std::string_view bytes, char32_t c) const;
  // The widest advance a byte of text can give, for quick bounds.
  int mostUnitsPerByte() const { return mostPerByte_; }
  // At least the units a text of these bytes advances, however it decodes
  // (colour codes and escapes counted as characters): a quick bound.
  int unitsBound(std::string_view bytes) const {
    int units = 0;
    for (const char byte : bytes) units += boundPerByte_[static_cast<unsigned char>(byte)];
    return units;
  }
  // Whether \c followed by `letter` (a byte) gives a colour.
  bool knowsColourLetter(char letter) const;
  const EngineProfile& engine() const { return *engine_; }
  // The byte as the classic font draws it: its capital, base letter, or a
  // blank where the font has no glyph; UTF-8 engines draw what they get.
  char shownByte(unsigned char byte) const;

 private:
  Glyph byteGlyph(unsigned char byte) const { return byteGlyphs_[byte]; }

  const EngineProfile* engine_;
  std::array<Glyph, 256> byteGlyphs_{};
  std::array<char, 256> shownBytes_{};
  std::array<std::uint8_t, 256> boundPerByte_{};
  int mostPerByte_ = 8;
};

// The room an entry's value has on `screen`, in the font's units: a
// character shows whole when the units before it plus its extent are at most
// this. Never below 0.
int entryRoom(const EngineProfile& engine, const GameScreen& screen);

// How many of a text's visible characters the game shows whole in `room`
// units, and how many it has, both up to its last character that is not a
// blank (blanks past the edge lose nothing).
struct TextFit {
  std::size_t shown = 0;
  std::size_t total = 0;
  bool cut() const { return shown < total; }
};

// For a text as the engine draws it (decoded, colour codes still in it as
// the byte 0x1C followed by a letter or "[Name]"): colour codes take no room
// and are no characters. A decoded line break starts a new line of its own,
// measured from the value's start again.
TextFit fitInRoom(std::string_view drawn, const ValueFontMetrics& font, int room);

// The units the same text advances in `font`, its colour codes taking none.
int advanceOf(std::string_view drawn, const ValueFontMetrics& font);

}  // namespace varnholt
