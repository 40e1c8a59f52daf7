// How much of an entry's text the game has room for. The option menu draws
// an entry's value from just right of the screen's centre line in its small
// font, and whatever passes the right edge of the menu area is cut off.
//
// Widths are in the engine's units: a menu scaled by 1, which is how the
// engine draws the option menu on every screen less than 1360 pixels wide
// (so one unit is one pixel at 800x600 and at 1280x720). The font is the
// engine's own small font, a Unifont-derived hex font: every character
// advances 9 units, 18 for the double-width (East Asian wide) ones, less the
// font's kerning of 1. Characters the font lacks advance as a blank does.
#pragma once

#include <cstddef>
#include <string_view>

namespace varnholt {

// The advance of one code point in the menu's font.
int glyphAdvance(char32_t c);

struct GameScreen {
  int width = 0;
  int height = 0;
  std::string_view name;
};

// The two screens the warnings and the game view speak of.
inline constexpr GameScreen kScreen4x3{800, 600, "4:3"};
inline constexpr GameScreen kScreen16x9{1280, 720, "16:9"};

// Where an entry's value starts on `screen`, in units from its left edge:
// the centre line, the menu's indent and the cursor's space.
int entryStart(const GameScreen& screen);

// The room an entry's value has on `screen`, in units: from its start to the
// right edge of the menu area, at nine tenths of the screen's width.
int entryRoom(const GameScreen& screen);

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
TextFit fitInRoom(std::string_view drawn, int room);

}  // namespace varnholt
