// The fonts an engine keeps in its own pk3 (gzdoom.pk3, uzdoom.pk3,
// zandronum.pk3, zdoom.pk3, LZDoom's game_support.pk3), for the game view to
// draw with the engine's own glyphs: NewSmallFont's .hex font
// ("newconsolefont.hex", at the root or under engine/), and the glyphs it
// adds to the IWAD's small font, as Doom patches named STCFNnnn by their
// byte (graphics/stcfn197.lmp) or by their code point in hex in a
// fonts/defsmallfont/ folder (fonts/defsmallfont/0410.lmp). Folders under
// filter/ count only for Doom.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace varnholt::mod {

struct EngineFonts {
  std::string hexFont;  // empty when the pk3 has none
  std::vector<std::pair<char32_t, std::string>> smallFontGlyphs;
  std::string error;  // why the pk3 could not be read; empty when it was
};
EngineFonts readEngineFonts(const std::string& pk3Path);

}  // namespace varnholt::mod
