#include "engine/game_font.h"

#include <algorithm>
#include <cstring>

#include "engine/text_ops.h"

namespace varnholt {

namespace {

// The glyphs an engine's own pk3 adds are drawn in the same style: 8 units
// wide, lit in their middle six columns.
constexpr int kOwnGlyphWidth = 8;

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

// The Freedoom: Phase 2 patches STCFN033 to STCFN125 (0 where it has none):
// capitals and signs, no lowercase but STCFN121, which is Doom's "|", and
// no "~".
constexpr std::uint8_t kFreedoomPatches[] = {
    4, 7, 9, 7, 9, 8, 4, 6, 6, 8, 7, 4, 7, 4, 7,  // ! " # $ % & ' ( ) * + , - . /
    7, 5, 7, 7, 7, 7, 7, 7, 8, 7,                 // 0-9
    4, 4, 6, 7, 6, 7, 9,                          // : ; < = > ? @
    9, 8, 8, 8, 7, 7, 7, 7, 6, 7, 7, 7, 9,        // A-M
    8, 9, 8, 9, 7, 8, 8, 8, 9, 9, 8, 8, 7,        // N-Z
    6, 7, 6, 7, 7, 4,                             // [ \ ] ^ _ `
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // a-m
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0,        // n-z: STCFN121 only
    7, 4, 7,                                      // { | }
};

IwadFont makeFreedoomFont() {
  IwadFont font;
  for (std::size_t i = 0; i < std::size(kFreedoomPatches); ++i)
    font.widths[33 + i] = kFreedoomPatches[i];
  return font;
}

std::int32_t readInt32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<std::int32_t>(value);
}

// What the engines take for a lowercase letter of a byte text: a to z and
// the Latin-1 letters from U+00E0 on, but U+00F7 and U+00FF.
bool isByteLowercase(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

// The letter a Latin-1 (or Windows-1252) letter is drawn as without its
// accent; `c` itself when it has none. The case stays, but the cedilla's
// base is always a capital.
char32_t latin1Base(char32_t c, bool quotesToo) {
  switch (c) {
    case 0x8A:
      return 'S';
    case 0x8E:
      return 'Z';
    case 0x9A:
      return 's';
    case 0x9E:
      return 'z';
    case 0x9F:
      return 'Y';
    case 0xFF:
      return 'y';
    case 0xAB:
    case 0xBB:
      return quotesToo ? '"' : c;
    default:
      break;
  }
  if (c < 0xC0 || c > 0xFF) return c;
  const char32_t lower = c & 0x20;
  const char32_t capital = c & ~char32_t{0x20};
  if (capital >= 0xC0 && capital <= 0xC5) return 'A' + lower;
  if (capital == 0xC7) return 'C';
  if (capital >= 0xC8 && capital <= 0xCB) return 'E' + lower;
  if (capital >= 0xCC && capital <= 0xCF) return 'I' + lower;
  if (capital == 0xD0) return 'D' + lower;
  if (capital == 0xD1) return 'N' + lower;
  if ((capital >= 0xD2 && capital <= 0xD6) || capital == 0xD8) return 'O' + lower;
  if (capital >= 0xD9 && capital <= 0xDC) return 'U' + lower;
  if (capital == 0xDD) return 'Y' + lower;
  if (capital == 0xDE) return 'P' + lower;  // the thorn looks like one
  return c;
}

// LZDoom's letter for each of U+0100 to U+017F: the Latin letter it is made
// from, or looks like where it has none (U+017F, the long s, is a blank).
constexpr std::string_view kLatinExtendedBases =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOo"
    "RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz ";
static_assert(kLatinExtendedBases.size() == 0x80);

// LZDoom's stand-ins for U+0200 to U+021B, letters of Latin-1 and Latin
// Extended-A it is likelier to have.
constexpr char32_t kLatinExtendedBStandIns[] = {
    0xC4, 0xE4, 0xC2, 0xE2, 0xCB, 0xEB, 0xCA, 0xEA, 0xCF, 0xEF, 0xCE,  0xEE,  0xD6,  0xF6,
    0xD4, 0xE4, 'R',  'r',  'R',  'r',  0xDC, 0xFC, 0xDB, 0xFB, 0x15E, 0x15F, 0x162, 0x163};
static_assert(std::size(kLatinExtendedBStandIns) == 0x1C);

// What LZDoom draws a character as when it has no glyph of its own and
// its capital has none either; `c` itself when nothing stands in for it.
char32_t unicodeBase(char32_t c) {
  if (c < 0x100) return latin1Base(c, true);
  if (c < 0x180) return static_cast<unsigned char>(kLatinExtendedBases[c - 0x100]);
  if (c >= 0x200 && c < 0x21C) return kLatinExtendedBStandIns[c - 0x200];
  switch (c) {
    case 0x2014:
      return '-';
    case 0x201C:
    case 0x201D:
    case 0x201E:
      return '"';
    case 0x3C2:
      return 0x3C3;
    // Cyrillic letters with Latin twins.
    case 0x400:
      return 0xC8;
    case 0x401:
      return 0xCB;
    case 0x405:
      return 'S';
    case 0x406:
      return 'I';
    case 0x407:
      return 0xCF;
    case 0x408:
      return 'J';
    case 0x450:
      return 0xE8;
    case 0x451:
      return 0xEB;
    case 0x455:
      return 's';
    case 0x456:
      return 'i';
    case 0x457:
      return 0xEF;
    case 0x458:
      return 'j';
    default:
      return c;
  }
}

// The capital LZDoom takes for a lowercase letter, or 0 for a character it
// does not take for one. Only letters whose capital can end on a glyph of
// its fonts are listed: any other lowercase letter is a gap either way.
char32_t unicodeCapital(char32_t c) {
  if (c == 0xDF) return 0x1E9E;
  if (c == 0xFF) return 0x178;
  if (isByteLowercase(c)) return c - 0x20;
  if (c >= 0x100 && c < 0x180) {
    if (c == 0x131) return 'I';  // the dotless i
    const bool oddPairs = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool evenPairs = (c >= 0x139 && c <= 0x148) || c >= 0x179;
    if ((oddPairs && c % 2 == 1) || (evenPairs && c % 2 == 0 && c != 0x17F)) return c - 1;
    return 0;
  }
  if (c >= 0x201 && c <= 0x217 && c % 2 == 1) return c - 1;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x451 && c <= 0x45F && c != 0x45D) return c - 0x50;
  return 0;
}

}  // namespace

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
  IwadFont font;
  bool any = false;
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
    font.widths[static_cast<std::size_t>(code)] =
        static_cast<std::uint8_t>(std::clamp(width, 0, 255));
    any = any || width > 0;
  }
  if (!any) {
    result.error = "it holds no small font (no STCFN033 to STCFN255 patches)";
    return result;
  }
  result.font = font;
  return result;
}

ValueFontMetrics::ValueFontMetrics(const EngineProfile& engine, const IwadFont& iwad)
    : engine_(&engine) {
  if (engine.font == ValueFont::NewSmallFont) {
    for (std::size_t b = 0; b < 256; ++b) byteDrawn_[b] = {{static_cast<char32_t>(b), 8}, 8};
    for (const char narrow : std::string_view(".:,;|")) {
      byteDrawn_[static_cast<unsigned char>(narrow)].extent = 6;
    }
    // Every byte of a character, and a stray continuation byte alone, is
    // worth 8 units; a character of two bytes may be double width (17).
    for (std::size_t b = 0; b < 256; ++b) boundPerByte_[b] = b >= 0xC0 && b < 0xE0 ? 9 : 8;
    mostPerByte_ = 9;
    return;
  }

  // The glyphs by their place: the IWAD's patches, with Doom's "|" (its
  // STCFN121) moved where it belongs unless the IWAD has an "x" and a "z"
  // too, then the engine's own where the IWAD has none.
  std::array<int, 256> width{};
  for (std::size_t c = 33; c < 256; ++c) width[c] = iwad.widths[c];
  if (iwad.widths['y'] > 0 && (iwad.widths['x'] == 0 || iwad.widths['z'] == 0)) {
    width['y'] = 0;
    width['|'] = engine.pipeLostInTheMove ? 0
                 : iwad.widths['|'] > 0   ? iwad.widths['|']
                                          : iwad.widths['y'];
  }
  for (const char32_t own : engine.ownGlyphs) {
    if (own < 256 && width[own] == 0) width[own] = kOwnGlyphWidth;
  }
  gapAdvance_ = width['N'] > 0 ? (width['N'] + 1) / 2 : 4;
  mostPerByte_ = gapAdvance_;

  // Each character up to U+00FF (each byte, drawn byte by byte): its own
  // glyph, its capital's, its base letter's, or a gap. A gap in a byte
  // text advances as the letter it would have been drawn as; in a UTF-8
  // one, as a blank.
  const bool byBytes = !engine.drawsUtf8;
  std::array<int, 256> gapWidth{};
  for (std::size_t b = 0; b < 256; ++b) {
    const auto c = static_cast<char32_t>(b);
    ByteDrawn& drawn = byteDrawn_[b];
    const auto take = [&](char32_t shown) {
      drawn = {{shown, width[shown]}, width[shown] - 1};
      return true;
    };
    char32_t code = c;
    bool found = width[c] > 0 && take(c);
    if (!found && (byBytes ? isByteLowercase(c) : unicodeCapital(c) != 0)) {
      code = byBytes ? c - 0x20 : unicodeCapital(c);
      found = code < 256 && width[code] > 0 && take(code);
    }
    if (!found) {
      const char32_t base = byBytes ? latin1Base(code, false) : unicodeBase(code);
      found = base != code && base < 256 && width[base] > 0 && take(base);
    }
    if (!found) {
      int advance = gapAdvance_;
      if (byBytes && b >= 33) {
        // The engine's own fill-in: what the capital or base letter advances.
        const char32_t base = latin1Base(c, false);
        if (isByteLowercase(c)) {
          advance = gapWidth[b - 0x20];
        } else if (base != c) {
          advance = gapWidth[base];
        }
      }
      drawn = {{0, advance}, 0};
    }
    gapWidth[b] = drawn.drawn.advance;
    mostPerByte_ = std::max(mostPerByte_, drawn.drawn.advance);
  }
  for (const char32_t own : engine.ownGlyphs) {
    if (own >= 256) mostPerByte_ = std::max(mostPerByte_, kOwnGlyphWidth);
  }
  for (std::size_t b = 0; b < 256; ++b) {
    // Drawn as UTF-8, a character takes at most the widest glyph, and a
    // stray continuation byte is a gap.
    const int bound = byBytes || b < 0x80 ? byteDrawn_[b].drawn.advance
                      : b >= 0xC0         ? mostPerByte_
                                          : gapAdvance_;
    boundPerByte_[b] = static_cast<std::uint8_t>(bound);
  }
  for (std::size_t c = 33; c < 127; ++c) {
    const char typed = static_cast<char>(c);
    oddAscii_[c] = !showsAsTyped(std::string_view(&typed, 1), static_cast<char32_t>(c));
  }
}

ValueFontMetrics::Drawn ValueFontMetrics::drawnOf(char32_t c) const {
  const bool inTable = c < 0x80 || (c < 256 && engine_->font == ValueFont::IwadSmallFont);
  return inTable ? byteDrawn_[c].drawn : wideDrawn(c).drawn;
}

ValueFontMetrics::ByteDrawn ValueFontMetrics::wideDrawn(char32_t c) const {
  const auto has = [this](char32_t code) {
    if (code < 256) return byteDrawn_[code].drawn.shown == code;
    return engine_->ownGlyphs.find(code) != std::u32string_view::npos;
  };
  const auto take = [this](char32_t shown) {
    const int width = shown < 256 ? byteDrawn_[shown].drawn.advance : kOwnGlyphWidth;
    return ByteDrawn{{shown, width}, width - 1};
  };
  if (engine_->font == ValueFont::NewSmallFont) {
    return isDoubleWidth(c) ? ByteDrawn{{c, 17}, 16} : ByteDrawn{{c, 8}, 8};
  }
  if (has(c)) return take(c);
  if (c == 0x1E9E && has(0xDF)) return take(0xDF);  // the capital sharp s
  char32_t code = c;
  if (const char32_t capital = unicodeCapital(c); capital != 0) {
    code = capital;
    if (has(code)) return take(code);
  }
  const char32_t base = unicodeBase(code);
  if (base != code && has(base)) return take(base);
  return {{0, gapAdvance_}, 0};
}

ValueFontMetrics::Glyph ValueFontMetrics::glyph(std::string_view bytes, char32_t c) const {
  if (engine_->drawsUtf8) {
    const bool inTable = c < 0x80 || (c < 256 && engine_->font == ValueFont::IwadSmallFont);
    if (inTable) return {byteDrawn_[c].drawn.advance, byteDrawn_[c].extent};
    const ByteDrawn wide = wideDrawn(c);
    return {wide.drawn.advance, wide.extent};
  }
  Glyph whole;
  for (const char byte : bytes) {
    const ByteDrawn& one = byteDrawn_[static_cast<unsigned char>(byte)];
    if (one.extent > 0) whole.extent = whole.advance + one.extent;
    whole.advance += one.drawn.advance;
  }
  return whole;
}

bool ValueFontMetrics::showsAsTyped(std::string_view bytes, char32_t c) const {
  if (engine_->font == ValueFont::NewSmallFont || c < 33) return true;
  if (!engine_->drawsUtf8 && bytes.size() != 1) return false;
  const char32_t shown = drawnOf(c).shown;
  if (shown == c) return true;
  const char32_t capital =
      engine_->drawsUtf8 ? unicodeCapital(c) : (isByteLowercase(c) ? c - 0x20 : 0);
  return capital != 0 && shown == capital;
}

bool ValueFontMetrics::knowsColourLetter(char letter) const {
  const char lower =
      letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  return (lower >= 'a' && lower <= engine_->lastColourLetter) || lower == '-';
}

std::string shownText(std::string_view text, const ValueFontMetrics& font) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = nextCodePoint(text, at);
    if (c < 33 || font.engine().font == ValueFont::NewSmallFont) {
      shown.append(text.substr(start, at - start));  // blanks and line breaks as they are
      continue;
    }
    font.forEachDrawn(text.substr(start, at - start), c, [&](ValueFontMetrics::Drawn drawn) {
      appendCodePoint(drawn.shown == 0 ? U' ' : drawn.shown, shown);
    });
  }
  return shown;
}

}  // namespace varnholt
