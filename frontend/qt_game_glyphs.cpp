/*
 * Builds and caches glyph images for the game view. Each engine's small-font source is read once,
 * on its first glyph: for NewSmallFont engines the .hex font from the engine's pk3, else the
 * system Unifont file; for other engines the Freedoom IWAD's patches plus the pk3's extra glyphs.
 * The big font is read from the IWAD once, even when that fails. Rendered glyphs share one map
 * keyed by font, engine, character and colour, failures included, so each is built at most once
 * until forget() resets the shared state.
 */
#include "frontend/qt_game_glyphs.h"

#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "frontend/try_in_game.h"
#include "mod/engine_fonts.h"

namespace varnholt::gui {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUnifontHex = "/usr/share/unifont/unifont.hex";
constexpr const char* kFreedoomWad = "/usr/share/games/doom/freedoom2.wad";

std::string fileBytes(const QString& path) {
  QFile file(path);
  // A missing or unreadable file yields an empty string, and no error is reported.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// What an engine's small font is drawn from, read once.
struct SmallFontSource {
  // sourceOf fills only one of these two fields, chosen by whether the engine's profile uses
  // NewSmallFont.
  std::string hexFont;   // NewSmallFont's .hex text: the engine's, else Unifont's
  SmallFontPixels iwad;  // the classic engines': the IWAD's patches and the engine's own
};

// The IWAD is read whole where a font is taken from it, and let go: the
// fonts keep only their glyphs.
struct State {
  std::optional<BigFont> bigFont;
  // bigFontRead is kept apart from bigFont so that a missing IWAD is not read again on every call.
  bool bigFontRead = false;
  std::map<Engine, SmallFontSource> sources;
  // The first key element is 0 for the small font and 1 for the big font, whose engine slot is
  // always 0.
  std::map<std::tuple<int, int, char32_t, int>, GlyphImage> glyphs;  // font, engine, c, colour
};

State& state() {
  // The function-local static gives one state for the whole process, built on first use.
  static State all;
  return all;
}

const SmallFontSource& sourceOf(Engine engine) {
  State& all = state();
  const auto found = all.sources.find(engine);
  if (found != all.sources.end()) return found->second;
  SmallFontSource source;
  mod::EngineFonts own;
  // When no pk3 is found, own stays empty and the fallbacks below apply.
  if (const std::optional<std::string> pk3 = GameGlyphs::enginePk3(engine)) {
    own = mod::readEngineFonts(*pk3);
  }
  if (profileOf(engine).font == ValueFont::NewSmallFont) {
    source.hexFont = own.hexFont.empty() ? fileBytes(kUnifontHex) : std::move(own.hexFont);
  } else {
    // extra holds views into own's glyph bytes; own lives until the function returns, so the views
    // stay valid through readSmallFontPixels.
    std::vector<std::pair<char32_t, std::string_view>> extra;
    for (const auto& [c, bytes] : own.smallFontGlyphs) extra.emplace_back(c, bytes);
    source.iwad = readSmallFontPixels(fileBytes(kFreedoomWad), extra);
  }
  // Later inserts into the std::map leave this reference valid, so callers may keep it.
  return all.sources.emplace(engine, std::move(source)).first->second;
}

const GlyphImage* cached(std::tuple<int, int, char32_t, int> key, const auto& make) {
  auto& glyphs = state().glyphs;
  auto found = glyphs.find(key);
  // A failed make() is stored as well, with its null image, so a missing glyph is not looked up
  // again; the caller gets nullptr for it.
  if (found == glyphs.end()) found = glyphs.emplace(key, make()).first;
  return found->second.image.isNull() ? nullptr : &found->second;
}

}  // namespace

QImage glyphImage(const GlyphPixels& pixels, TextColour colour) {
  if (pixels.empty()) return {};
  QImage image(pixels.width, pixels.height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const int level = pixels.at(x, y);
      // A negative level marks an unlit pixel, which stays transparent.
      if (level < 0) continue;
      const Rgb rgb = shadeOf(colour, level);
      image.setPixel(x, y, qRgb(rgb.red, rgb.green, rgb.blue));
    }
  }
  return image;
}

const GlyphImage* GameGlyphs::smallFont(Engine engine, char32_t c, TextColour colour) {
  const std::tuple key{0, static_cast<int>(engine), c, static_cast<int>(colour)};
  return cached(key, [engine, c, colour] {
    const SmallFontSource& source = sourceOf(engine);
    if (profileOf(engine).font == ValueFont::NewSmallFont) {
      const GlyphPixels pixels = newSmallFontGlyph(hexFontBitmap(source.hexFont, c));
      return GlyphImage{glyphImage(pixels, colour), pixels.left, pixels.top};
    }
    const GlyphPixels* pixels = source.iwad.glyphOf(c);
    return pixels == nullptr ? GlyphImage{}
                             : GlyphImage{glyphImage(*pixels, colour), pixels->left, pixels->top};
  });
}

const BigFont* GameGlyphs::bigFont() {
  State& all = state();
  if (!all.bigFontRead) all.bigFont = readWadBigFont(fileBytes(kFreedoomWad)).font;
  all.bigFontRead = true;
  return all.bigFont ? &*all.bigFont : nullptr;
}

const GlyphImage* GameGlyphs::bigFontGlyph(unsigned char c, TextColour colour) {
  const std::tuple key{1, 0, static_cast<char32_t>(c), static_cast<int>(colour)};
  return cached(key, [c, colour] {
    const BigFont* font = bigFont();
    // The big font's glyphs are indexed directly by byte c.
    return font == nullptr ? GlyphImage{} : GlyphImage{glyphImage(font->glyphs[c], colour), 0, 0};
  });
}

std::optional<std::string> GameGlyphs::enginePk3(Engine engine) {
  const std::vector<std::string> programs = enginePrograms(EngineSet(engine));
  const char* path = std::getenv("PATH");
  const std::optional<std::string> program = findProgram(programs, path == nullptr ? "" : path);
  if (!program) return std::nullopt;
  std::error_code failed;
  // Resolving symlinks lets the pk3 beside the real program be found. If that fails, the path from
  // PATH is used as is.
  fs::path found = fs::canonical(*program, failed);
  if (failed) found = *program;
  const std::string name = found.filename().string();
  // The folders are tried in this order: the real program's folder, the linked path's folder, the
  // install roots, the user's .config, then the shared doom folders.
  std::vector<fs::path> folders{found.parent_path(), fs::path(*program).parent_path()};
  const char* home = std::getenv("HOME");
  for (const char* root : {"/usr/local/share/games/", "/usr/share/games/", "/usr/local/share/",
                           "/usr/share/", "/opt/"}) {
    folders.push_back(fs::path(root) / name);
  }
  if (home != nullptr) folders.push_back(fs::path(home) / ".config" / name);
  for (const char* shared : {"/usr/local/share/doom", "/usr/local/share/games/doom",
                             "/usr/share/doom", "/usr/share/games/doom"}) {
    folders.emplace_back(shared);
  }
  // LZDoom 3.88 keeps its font glyphs in game_support.pk3.
  std::vector<std::string> files{name + ".pk3"};
  // For LZDoom388, game_support.pk3 is tried before the engine's own pk3 in each folder.
  if (engine == Engine::LZDoom388) files.insert(files.begin(), "game_support.pk3");
  for (const fs::path& folder : folders) {
    for (const std::string& file : files) {
      // The first regular file found wins; an error while checking counts as not found.
      if (fs::is_regular_file(folder / file, failed)) return (folder / file).string();
    }
  }
  return std::nullopt;
}

// Resetting the state drops the cached sources, the big font and every glyph image, so pointers
// handed out earlier must not be used after this.
void GameGlyphs::forget() { state() = State(); }

}  // namespace varnholt::gui
