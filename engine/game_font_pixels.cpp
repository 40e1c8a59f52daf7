// The pixels of the engines' fonts (engine/game_font.h): NewSmallFont's
// glyphs from the .hex font, the big font's FON2 lump, the small font's
// patches, each pixel as a luminosity level for the colour translation.
#include <algorithm>
#include <cstring>
#include <map>

#include "engine/game_font.h"
#include "engine/text_ops.h"

namespace varnholt {

namespace {

// NewSmallFont's two shades: palette indices 1 and 14 of its 18, whose
// luminosity is index / 17.
constexpr std::int16_t kOutlineLevel = 1 * 256 / 17;
// Integer division puts the two shades at 15 (1 × 256 / 17) and 210 (14 × 256 / 17) on the 0 to
// 256 level scale.
constexpr std::int16_t kBitmapLevel = 14 * 256 / 17;

// Little-endian: bytes 0x34, 0x12 give 0x1234. The caller must make sure `at + 1` lies inside
// `bytes`.
unsigned readU16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) |
         static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}
// Two little-endian halves, the low one first, so the whole value is little-endian too.
std::uint32_t readU32(std::string_view bytes, std::size_t at) {
  return readU16(bytes, at) | static_cast<std::uint32_t>(readU16(bytes, at + 2)) << 16;
}

// Rec. 601 weights over the three bytes at `rgb`, giving 0 to 255.
double luminosityOf(const unsigned char* rgb) {
  return rgb[0] * 0.299 + rgb[1] * 0.587 + rgb[2] * 0.114;
}

// A WAD's lumps by name, the last of each name winning, or why there are
// none.
struct WadLumps {
  std::map<std::string, std::string_view> byName;
  std::string error;
};
// The header is the signature, the lump count at byte 4 and the directory offset at byte 8. Each
// 16-byte directory entry holds a lump's offset, its size and an 8-byte name.
WadLumps wadLumps(std::string_view wad) {
  WadLumps lumps;
  if (wad.size() < 12 || (wad.substr(0, 4) != "IWAD" && wad.substr(0, 4) != "PWAD")) {
    lumps.error = "it is not a WAD file (no IWAD or PWAD signature)";
    return lumps;
  }
  // Held in 64 bits so that `directory + 16 * count` cannot wrap before it is compared with the
  // file size.
  const std::uint64_t count = readU32(wad, 4), directory = readU32(wad, 8);
  if (count > 0x7FFFFFFF || directory + 16 * count > wad.size()) {
    lumps.error = "its lump directory lies outside the file: the WAD is damaged";
    return lumps;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t entry = static_cast<std::size_t>(directory + 16 * i);
    const std::uint64_t at = readU32(wad, entry), size = readU32(wad, entry + 4);
    if (at + size > wad.size()) continue;  // the engines refuse such a lump when it is read
    const std::string_view raw = wad.substr(entry + 8, 8);
    // A name with no NUL fills all 8 bytes: find gives npos and the min keeps 8.
    std::string name(raw.substr(0, std::min(raw.find('\0'), raw.size())));
    // Only ASCII letters are upper-cased, so that lookups by upper-case names such as "PLAYPAL"
    // match.
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    lumps.byName[name] = wad.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
  }
  return lumps;
}

// A patch's pixels as palette indices (-1 unlit), or an empty glyph when it
// is not a patch.
struct Indexed {
  int width = 0, height = 0;
  std::vector<int> pixels;
};
// Bytes 4 to 7 of the header are not read. Each column's offset is a 32-bit value in the table at
// byte 8.
Indexed patchIndices(std::string_view patch) {
  Indexed image;
  if (patch.size() < 8) return image;
  const int width = static_cast<int>(readU16(patch, 0)),
            height = static_cast<int>(readU16(patch, 2));
  // Limits each side to 256, so the pixel buffer holds at most 65536 entries. The column table
  // must fit inside the lump.
  if (width <= 0 || height <= 0 || width > 256 || height > 256 ||
      patch.size() < 8 + 4 * static_cast<std::size_t>(width)) {
    return image;
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width * height), -1);
  for (int x = 0; x < width; ++x) {
    // This offset is not checked on its own: the loop below stops once it runs past the lump.
    std::size_t at = readU32(patch, 8 + 4 * static_cast<std::size_t>(x));
    // Columns of posts: top, length, a pad byte, the pixels, a pad byte.
    while (at + 2 < patch.size() && static_cast<unsigned char>(patch[at]) != 0xFF) {
      const int top = static_cast<unsigned char>(patch[at]);
      const int length = static_cast<unsigned char>(patch[at + 1]);
      // A post is cut where the lump ends or where it passes the patch's height. Its `top` counts
      // from the patch's first row.
      for (int y = 0; y < length && at + 3 + static_cast<std::size_t>(y) < patch.size(); ++y) {
        if (top + y >= height) break;
        image.pixels[static_cast<std::size_t>((top + y) * width + x)] =
            static_cast<unsigned char>(patch[at + 3 + static_cast<std::size_t>(y)]);
      }
      // Skips the top, length and both pad bytes, plus the pixels: 4 bytes more than `length`.
      at += static_cast<std::size_t>(length) + 4;
    }
  }
  return image;
}

}  // namespace

// 32 digits make 8 columns, 2 digits per row; 64 digits make 16 columns, 4 per row. An 8-column
// bitmap gives a 10 × 18 glyph.
GlyphPixels newSmallFontGlyph(std::string_view hexDigits) {
  if (hexDigits.size() != 32 && hexDigits.size() != 64) return {};
  const int columns = hexDigits.size() == 64 ? 16 : 8;
  GlyphPixels glyph;
  glyph.width = columns + 2;
  glyph.height = 18;
  glyph.levels.assign(static_cast<std::size_t>(glyph.width * glyph.height), -1);
  const auto lit = [&](int x, int y) {
    // Row y starts at digit y × columns / 4, and bit 3 − x % 4 of digit x / 4 is the pixel. With 8
    // columns, (x 5, y 2) reads digit 5, bit 2.
    const int digit = hexDigitValue(hexDigits[static_cast<std::size_t>(y * columns / 4 + x / 4)]);
    return digit >= 0 && (digit >> (3 - x % 4) & 1) != 0;
  };
  const auto set = [&](int x, int y, std::int16_t level) {
    glyph.levels[static_cast<std::size_t>(y * glyph.width + x)] = level;
  };
  // Every digit is checked before drawing, so a bad digit yields an empty glyph and never a
  // half-drawn one.
  for (const char digit : hexDigits) {
    if (hexDigitValue(digit) < 0) return {};
  }
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < columns; ++x) {
      if (!lit(x, y)) continue;
      // Each lit pixel paints the 3 × 3 square centred on its place in the glyph, (x + 1, y + 1).
      // This pass must come first, because the bitmap pass then paints over the centres. In the
      // other order, the outline would cover the bitmap.
      for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) {
          set(x + dx, y + dy, kOutlineLevel);
        }
      }
    }
  }
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < columns; ++x) {
      if (lit(x, y)) set(x + 1, y + 1, kBitmapLevel);
    }
  }
  return glyph;
}

std::string_view hexFontBitmap(std::string_view hexFont, char32_t c) {
  // Reads hex digits up to the first ':' or newline and skips any other byte, such as '\r'.
  // `colon` is left at the byte where reading stopped. Values past U+10FFFF are pinned at
  // 0x110000.
  const auto codeAt = [hexFont](std::size_t at, std::size_t& colon) {
    char32_t code = 0;
    for (colon = at; colon < hexFont.size() && hexFont[colon] != ':' && hexFont[colon] != '\n';
         ++colon) {
      const int digit = hexDigitValue(hexFont[colon]);
      if (digit >= 0) code = code * 16 + static_cast<char32_t>(digit);
      if (code > 0x10FFFF) code = 0x110000;
    }
    return code;
  };
  // The lines are in code point order: halve the bytes, then step to the
  // start of a line.
  std::size_t low = 0, high = hexFont.size();
  // Walks back to the byte just after the previous newline. Since `low` is always a line start,
  // the result is never below `low`.
  const auto lineStart = [hexFont](std::size_t at) {
    while (at > 0 && hexFont[at - 1] != '\n') --at;
    return at;
  };
  while (low < high) {
    // Halves the byte range, then snaps to that line's start. The search depends on the lines
    // being sorted by code point.
    const std::size_t middle = lineStart(low + (high - low) / 2);
    std::size_t colon = 0;
    const char32_t code = codeAt(middle, colon);
    std::size_t next = hexFont.find('\n', middle);
    next = next == std::string_view::npos ? hexFont.size() : next + 1;
    if (code == c) {
      // A line with the right code but no ':' holds no bitmap.
      if (colon >= hexFont.size() || hexFont[colon] != ':') return {};
      // Takes the rest of the line and then trims a trailing newline, '\r' or spaces.
      std::string_view digits = hexFont.substr(colon + 1, next - colon - 1);
      while (!digits.empty() &&
             (digits.back() == '\n' || digits.back() == '\r' || digits.back() == ' ')) {
        digits.remove_suffix(1);
      }
      return digits;
    }
    if (code < c) {
      low = next;
    } else {
      // When the line at `low` already lies past `c`, no line before it can hold `c`.
      if (middle <= low) break;
      high = middle;
    }
  }
  return {};
}

// A missing lowercase letter falls back to its capital, 0x20 lower. Latin-1 à to þ fall back the
// same way: 0xE9 é becomes 0xC9 É. 0xF7 ÷ is left out, and ÿ and code points from 256 up get 0.
unsigned char BigFont::glyphFor(char32_t c) const {
  if (c < 256 && !glyphs[c].empty()) return static_cast<unsigned char>(c);
  if (c >= 'a' && c <= 'z' && !glyphs[c - 0x20].empty())
    return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7 && !glyphs[c - 0x20].empty()) {
    return static_cast<unsigned char>(c - 0x20);
  }
  return 0;
}

int BigFont::advanceOf(char32_t c) const {
  const unsigned char shown = glyphFor(c);
  // Kerning is added after gaps as well. With kerning −1, a glyph of advance 12 moves the pen 11.
  return (shown == 0 ? spaceWidth : advances[shown]) + kerning;
}

int BigFont::widthOf(std::string_view text) const {
  int units = 0;
  // `nextCodePoint` moves `at` past each character, so an empty text is 0 units wide.
  for (std::size_t at = 0; at < text.size();) units += advanceOf(nextCodePoint(text, at));
  return units;
}

// The header bytes are: "FON2", the height at 4, the first and last character at 6 and 7, a
// constant-width flag at 8, and a byte at 9 that turns off rescaling when set. Byte 10 holds the
// colour count less one, and bit 0 of byte 11 marks a signed kerning at byte 12. Then come the
// widths, the palette's RGB triples and the run-coded glyphs.
BigFontRead readBigFont(std::string_view lump) {
  BigFontRead result;
  if (lump.size() < 12 || lump.substr(0, 4) != "FON2") {
    result.error = "it is not a big font of the FON2 kind";
    return result;
  }
  const auto damaged = [&result] {
    result.error = "the font lump ends early: it is damaged";
    return result;
  };
  BigFont font;
  font.height = static_cast<int>(readU16(lump, 4));
  const int first = static_cast<unsigned char>(lump[6]), last = static_cast<unsigned char>(lump[7]);
  const bool constantWidth = lump[8] != 0;
  const bool rescale = lump[9] == 0;
  const int colours = static_cast<unsigned char>(lump[10]) + 1;
  std::size_t at = 12;
  if ((lump[11] & 1) != 0) {
    if (lump.size() < 14) return damaged();
    // Read as signed, so 0xFFFF gives −1.
    font.kerning = static_cast<std::int16_t>(readU16(lump, 12));
    at = 14;
  }
  if (last < first || font.height <= 0 || font.height > 256) {
    result.error = "its characters or height make no font";
    return result;
  }
  const int count = last - first + 1;
  // Without kerning, characters 32 to 90 with variable widths give 59 widths, ending at 12 + 118 =
  // 130. The palette starts there.
  const std::size_t widthsEnd = at + 2 * static_cast<std::size_t>(constantWidth ? 1 : count);
  // Covers the widths and the palette. Glyph data is checked run by run below.
  if (lump.size() < widthsEnd + 3 * static_cast<std::size_t>(colours)) return damaged();
  int total = 0;
  for (int i = 0; i < count; ++i) {
    const int width = static_cast<int>(readU16(lump, constantWidth ? at : at + 2 * i));
    font.advances[static_cast<std::size_t>(first + i)] = width;
    total += width;
  }
  // The palette's luminosity, spread from its darkest colour to its
  // brightest unless the font says otherwise; colour 0 is clear.
  std::vector<double> luminosity(static_cast<std::size_t>(colours), 0);
  double least = 1e9, most = 0;
  // Colour 0 is skipped and keeps luminosity 0, so it takes no part in `least` and `most`.
  for (int i = 1; i < colours; ++i) {
    const double l = luminosityOf(reinterpret_cast<const unsigned char*>(
        lump.data() + widthsEnd + 3 * static_cast<std::size_t>(i)));
    luminosity[static_cast<std::size_t>(i)] = l;
    least = std::min(least, l);
    most = std::max(most, l);
  }
  // With rescaling, least 50 and most 200, a colour of luminosity 125 gets level (75 / 150) × 256
  // = 128. Without it, luminosity is divided by 255 from zero. The 1e-9 floor stops a division by
  // zero when every colour is equally bright.
  const double divide = rescale ? std::max(most - least, 1e-9) : 255.0;
  if (!rescale) least = 0;
  at = widthsEnd + 3 * static_cast<std::size_t>(colours);
  for (int i = 0; i < count; ++i) {
    const int width = font.advances[static_cast<std::size_t>(first + i)];
    const std::size_t size =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(font.height);
    // A zero-width character has no pixel data, and its glyph stays empty, so glyphFor treats it
    // as missing.
    if (size == 0) continue;
    std::vector<int> indices;
    indices.reserve(size);
    while (indices.size() <
           size) {  // runs: n >= 0 copies n + 1 bytes, n < 0 repeats one 1 - n times
      if (at >= lump.size()) return damaged();
      const auto code = static_cast<signed char>(lump[at++]);
      if (code >= 0) {
        if (at + static_cast<std::size_t>(code) + 1 > lump.size()) return damaged();
        for (int k = 0; k <= code; ++k) indices.push_back(static_cast<unsigned char>(lump[at++]));
      } else if (code != -128) {
        if (at >= lump.size()) return damaged();
        const int value = static_cast<unsigned char>(lump[at++]);
        for (int k = 0; k < 1 - code; ++k) indices.push_back(value);
      }
    }
    // A run is never split, so it can end past the glyph's last pixel, and that counts as damage.
    if (indices.size() > size) {
      result.error = "a glyph's pixels run past its size: the font is damaged";
      return result;
    }
    GlyphPixels& glyph = font.glyphs[static_cast<std::size_t>(first + i)];
    glyph.width = width;
    glyph.height = font.height;
    glyph.levels.resize(size);
    // Pixels are taken in decoded order as rows of `width`. Index 0 and indices past the palette
    // are unlit.
    for (std::size_t p = 0; p < size; ++p) {
      const int index = indices[p];
      glyph.levels[p] =
          index == 0 || index >= colours
              ? std::int16_t{-1}
              : static_cast<std::int16_t>(std::clamp(
                    static_cast<int>((luminosity[static_cast<std::size_t>(index)] - least) /
                                     divide * 256.0),
                    0, 256));
    }
  }
  // The font's own space advance is used when it has one. Otherwise a rounded-up half of N is
  // used, 13 giving 7. Failing both, two thirds of the mean advance is used: a total of 590 over
  // 59 characters gives 1180 / 177 = 6.
  if (first <= ' ' && last >= ' ') {
    font.spaceWidth = font.advances[' '];
  } else if (first <= 'N' && last >= 'N') {
    font.spaceWidth = (font.advances['N'] + 1) / 2;
  } else {
    font.spaceWidth = total * 2 / (3 * count);
  }
  result.font = std::move(font);
  return result;
}

BigFontRead readWadBigFont(std::string_view wad) {
  const WadLumps lumps = wadLumps(wad);
  if (!lumps.error.empty()) return {std::nullopt, lumps.error};
  const auto found = lumps.byName.find("DBIGFONT");
  // Since later lumps replace earlier ones in `byName`, this finds the WAD's last DBIGFONT.
  if (found == lumps.byName.end()) return {std::nullopt, "it holds no big font (no DBIGFONT lump)"};
  BigFontRead read = readBigFont(found->second);
  if (!read.error.empty()) read.error = "its DBIGFONT: " + read.error;
  return read;
}

SmallFontPixels readSmallFontPixels(std::string_view wad,
                                    std::span<const std::pair<char32_t, std::string_view>> extra) {
  SmallFontPixels font;
  const WadLumps lumps = wadLumps(wad);
  if (!lumps.error.empty()) {
    font.error = lumps.error;
    return font;
  }
  const auto palette = lumps.byName.find("PLAYPAL");
  // 768 bytes are one palette of 256 RGB triples. Only this first palette is read.
  if (palette == lumps.byName.end() || palette->second.size() < 768) {
    font.error = "it holds no palette (PLAYPAL)";
    return font;
  }
  std::array<Indexed, 256> indexed{};
  bool any = false;
  for (const auto& [name, bytes] : lumps.byName) {
    if (name.size() != 8 || name.compare(0, 5, "STCFN") != 0 ||
        !std::all_of(name.begin() + 5, name.end(), isAsciiDigit)) {
      continue;
    }
    // Exactly "STCFN" plus three digits is taken, so STCFN065 lands at 65, 'A'.
    const int code = std::stoi(name.substr(5));
    if (code < 33 || code > 255) continue;
    indexed[static_cast<std::size_t>(code)] = patchIndices(bytes);
    any = any || indexed[static_cast<std::size_t>(code)].width > 0;
  }
  if (!any) {
    font.error = "it holds no small font (no STCFN033 to STCFN255 patches)";
    return font;
  }
  std::map<char32_t, Indexed> wide;
  // For codes below 256, a patch is placed only where the WAD gave none and no earlier entry of
  // `extra` filled the slot. Past U+00FF, emplace keeps the first entry for each code.
  for (const auto& [code, bytes] : extra) {
    if (code >= 256) {
      wide.emplace(code, patchIndices(bytes));
    } else if (indexed[code].width == 0) {
      indexed[code] = patchIndices(bytes);
    }
  }
  // Without STCFN120 and STCFN122, STCFN121 is Doom's "|".
  if (indexed['x'].width == 0 || indexed['z'].width == 0) std::swap(indexed['|'], indexed['y']);
  // The levels spread over the colours the whole font uses.
  std::array<bool, 256> used{};
  const auto noteUsed = [&used](const Indexed& image) {
    for (const int p : image.pixels) {
      if (p >= 0) used[static_cast<std::size_t>(p)] = true;
    }
  };
  for (const Indexed& image : indexed) noteUsed(image);
  for (const auto& [code, image] : wide) noteUsed(image);
  std::array<double, 256> luminosity{};
  double least = 1e9, most = 0;
  // Every palette entry gets a luminosity, but only the colours some glyph uses set the range.
  // With a range of 40 to 220, 40 becomes level 0 and 220 becomes 256.
  for (std::size_t c = 0; c < 256; ++c) {
    luminosity[c] =
        luminosityOf(reinterpret_cast<const unsigned char*>(palette->second.data() + 3 * c));
    if (!used[c]) continue;
    least = std::min(least, luminosity[c]);
    most = std::max(most, luminosity[c]);
  }
  // A font of one colour gets spread 1e-9, so every lit pixel comes out at level 0.
  const double spread = std::max(most - least, 1e-9);
  const auto toPixels = [&](const Indexed& image, GlyphPixels& glyph) {
    glyph.width = image.width;
    glyph.height = image.height;
    glyph.levels.resize(image.pixels.size());
    for (std::size_t p = 0; p < image.pixels.size(); ++p) {
      const int index = image.pixels[p];
      glyph.levels[p] =
          index < 0 ? std::int16_t{-1}
                    : static_cast<std::int16_t>(std::clamp(
                          static_cast<int>((luminosity[static_cast<std::size_t>(index)] - least) /
                                           spread * 256.0),
                          0, 256));
    }
  };
  // A patch that failed to decode keeps an empty glyph. `left` and `top` stay 0 for every glyph
  // built here.
  for (std::size_t c = 0; c < 256; ++c) {
    if (indexed[c].width > 0) toPixels(indexed[c], font.glyphs[c]);
  }
  for (const auto& [code, image] : wide) {
    if (image.width > 0) toPixels(image, font.wide[code]);
  }
  return font;
}

// Gives null for a character with no glyph, so a caller can draw a gap.
const GlyphPixels* SmallFontPixels::glyphOf(char32_t c) const {
  if (c < 256) return glyphs[c].empty() ? nullptr : &glyphs[c];
  const auto found = wide.find(c);
  return found == wide.end() ? nullptr : &found->second;
}

}  // namespace varnholt
