// How much of an entry's text an engine shows on a screen. The option menu
// draws an entry's value from a fixed place relative to the screen's centre
// line, in the engine's small font and at the menu's scale; the screen's
// right edge cuts whatever passes it. A character counts as shown when all
// its lit pixels are on the screen.
//
// Widths are in the font's units (engine/game_font.h), which the menu's
// scale turns into pixels.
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
#include "engine/game_font.h"
#include "engine/text_ops.h"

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

// The menu's scale on `screen` (the engine's CleanXfac_1).
int menuScale(const EngineProfile& engine, const GameScreen& screen);

// Where an entry's value starts on `screen`, in pixels from the left edge.
int valueStartPixel(const EngineProfile& engine, const GameScreen& screen);

// The room an entry's value has on `screen`, in the font's units: a
// character shows whole when the units before it plus its extent are at most
// this. Never below 0.
int entryRoom(const EngineProfile& engine, const GameScreen& screen);

// The menu centres its frame, a row of `count` characters of `advance`
// units each, and the screen's edges cut a row wider than the screen at
// both ends. How many of them show whole on `screen`, and how many a row
// may have at most to show whole.
std::size_t centredRowShown(const EngineProfile& engine, const GameScreen& screen, int advance,
                            std::size_t count);
std::size_t centredRowRoom(const EngineProfile& engine, const GameScreen& screen, int advance);

// Where the colour code whose 0x1C stands at `at` of a drawn text ends:
// after "[Name]" or the character after the 0x1C, which the classic engines
// draw when it is the text's very last byte and no colour letter they know.
std::size_t colourCodeEnd(std::string_view drawn, std::size_t at, const ValueFontMetrics& font);

// Calls `visit(c, bytes)` for each character the engine draws of `drawn`,
// its colour codes left out; `bytes` is the character's part of `drawn`.
template <class Visit>
void forEachDrawnCharacter(std::string_view drawn, const ValueFontMetrics& font, Visit visit) {
  for (std::size_t i = 0; i < drawn.size();) {
    if (drawn[i] == '\x1c') {
      i = colourCodeEnd(drawn, i, font);
      continue;
    }
    const std::size_t start = i;
    const char32_t c = nextCodePoint(drawn, i);
    visit(c, drawn.substr(start, i - start));
  }
}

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

// The fewest units of room in which fitInRoom shows all of `drawn`'s
// characters: one pass that answers for every screen at once.
int roomNeeded(std::string_view drawn, const ValueFontMetrics& font);

// The units the same text advances in `font`, its colour codes taking none.
int advanceOf(std::string_view drawn, const ValueFontMetrics& font);

}  // namespace varnholt
