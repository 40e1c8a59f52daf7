/*
 * Reads an engine pk3 with libzip and collects the fonts it draws with. Each entry name is
 * lowercased before it is matched. The first hex font entry that reads well becomes `hexFont`.
 * Every entry that `glyphOfName` maps to a nonzero character is read into `smallFontGlyphs` with
 * that character. A pk3 that cannot be opened gives only `error`.
 */
#include "mod/engine_fonts.h"

#include <zip.h>

#include <memory>
#include <string_view>

#include "engine/text_ops.h"

namespace varnholt::mod {

namespace {

// The character a font entry's name gives, or 0 when it is no glyph of the
// small font. `name` is lowercase.
char32_t glyphOfName(std::string_view name) {
  if (name.starts_with("filter/")) {
    // A filter folder counts only when its game name contains "doom". Its prefix is then removed,
    // so "filter/doom/graphics/stcfn065.lmp" is read like "graphics/stcfn065.lmp".
    const std::size_t end = name.find('/', 7);
    if (end == std::string_view::npos ||
        name.substr(7, end - 7).find("doom") == std::string_view::npos) {
      return 0;
    }
    name.remove_prefix(end + 1);
  }
  const std::size_t slash = name.rfind('/');
  std::string_view stem = slash == std::string_view::npos ? name : name.substr(slash + 1);
  stem = stem.substr(0, stem.find('.'));
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
  if (stem.size() == 8 && stem.starts_with("stcfn") && isAsciiDigit(stem[5]) &&
      isAsciiDigit(stem[6]) && isAsciiDigit(stem[7])) {
    // Three decimal digits: "stcfn065" gives 65. Codes below 33 or above 255 give 0, which also
    // means no glyph.
    const int code = (stem[5] - '0') * 100 + (stem[6] - '0') * 10 + (stem[7] - '0');
    return code >= 33 && code <= 255 ? static_cast<char32_t>(code) : 0;
  }
  if (folder == "fonts/defsmallfont" && stem.size() == 4) {
    char32_t code = 0;
    for (const char c : stem) {
      const int digit = hexDigitValue(c);
      if (digit < 0) return 0;
      // Four hex digits: "0410" gives 0x410. Any byte that is not a hex digit rejects the name,
      // and codes up to the blank give 0.
      code = code * 16 + static_cast<char32_t>(digit);
    }
    return code > ' ' ? code : 0;
  }
  return 0;
}

}  // namespace

EngineFonts readEngineFonts(const std::string& pk3Path) {
  EngineFonts fonts;
  int code = 0;
  std::unique_ptr<zip_t, int (*)(zip_t*)> zip(zip_open(pk3Path.c_str(), ZIP_RDONLY, &code),
                                              zip_close);
  if (!zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    fonts.error = zip_error_strerror(&error);
    zip_error_fini(&error);
    return fonts;
  }
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  const auto read = [&zip](zip_uint64_t index, std::string& into) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.get(), index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
        stat.size > (64u << 20)) {
      return false;
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(zip.get(), index, 0),
                                                           zip_fclose);
    if (!file) return false;
    into.resize(static_cast<std::size_t>(stat.size));
    return zip_fread(file.get(), into.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
  };
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
    if (raw == nullptr) continue;
    const std::string name = lowerAscii(raw);
    if (name == "newconsolefont.hex" || name == "engine/newconsolefont.hex") {
      // Only the first hex font is kept. A failed read empties it again, so a later matching entry
      // still gets tried.
      if (fonts.hexFont.empty() && !read(static_cast<zip_uint64_t>(i), fonts.hexFont)) {
        fonts.hexFont.clear();
      }
      continue;
    }
    if (const char32_t c = glyphOfName(name); c != 0) {
      std::string bytes;
      if (read(static_cast<zip_uint64_t>(i), bytes))
        fonts.smallFontGlyphs.emplace_back(c, std::move(bytes));
    }
  }
  return fonts;
}

}  // namespace varnholt::mod
