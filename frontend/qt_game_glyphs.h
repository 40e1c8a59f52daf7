// The engines' own glyphs, where the system has them: GZDoom's and
// UZDoom's small font (NewSmallFont) from the .hex font in the engine's pk3,
// or else from GNU Unifont's, which it is derived from (Debian's unifont
// package); the classic engines' small font from the IWAD's STCFN patches
// (Debian's freedoom package) and the glyphs the engine's own pk3 adds; the
// title's big font from the IWAD's DBIGFONT. Each pixel takes its colour
// from the text colour's range, as in the game. The game view draws with
// these when it can and with a monospaced font otherwise; the places and
// widths always come from the engine's tables.
#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "engine/engine_profile.h"
#include "engine/game_font.h"
#include "engine/game_view.h"

namespace varnholt::gui {

// A glyph as painted: its image and where its first pixel lies from the
// pen and the row's top, in the font's units.
struct GlyphImage {
  QImage image;
  int left = 0;
  int top = 0;
};

class GameGlyphs {
 public:
  // The glyph `engine` draws for `c` in its small font, in `colour`; none
  // when neither the engine's files nor the system have it.
  static const GlyphImage* smallFont(Engine engine, char32_t c, TextColour colour);

  // The IWAD's big font, the title's; none when there is no IWAD at hand.
  static const BigFont* bigFont();
  // Its glyph for byte `c` in `colour`, or none.
  static const GlyphImage* bigFontGlyph(unsigned char c, TextColour colour);

  // The engine's own pk3 that fonts are read from: found beside the
  // engine's program on the PATH or in the folders the engines install
  // to; none when it is not found.
  static std::optional<std::string> enginePk3(Engine engine);

  // Forgets what was read, so that the next glyph is read again (after the
  // PATH or the engine's files changed).
  static void forget();
};

// The image of `pixels` in `colour`, unlit pixels clear.
QImage glyphImage(const GlyphPixels& pixels, TextColour colour);

}  // namespace varnholt::gui
