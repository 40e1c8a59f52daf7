// The engines' own glyphs, where the system has them: GZDoom's small font
// is derived from GNU Unifont (Debian's unifont package ships it as a .hex
// file), the classic engines draw the IWAD's STCFN patches (Debian's
// freedoom package). The game view draws with these when it can and with a
// monospaced font otherwise; the places and widths always come from the
// engine's tables.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace varnholt::gui {

class GameGlyphs {
 public:
  // The glyph of GZDoom's small font for `c` in `colour`: 16 rows, 8 or 16
  // columns; no value for a code point Unifont lacks or when it is not
  // installed.
  static const QImage* unifont(char32_t c, QColor colour);

  // The classic engines' small-font patch for byte `c` in `colour` (the
  // patch's shades of its own colour turned into shades of this one); no
  // value when there is no IWAD at hand or no patch for it.
  static const QImage* iwadPatch(unsigned char c, QColor colour);
};

}  // namespace varnholt::gui
