#include "frontend/qt_game_glyphs.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace varnholt::gui {

namespace {

constexpr const char* kUnifontHex = "/usr/share/unifont/unifont.hex";
constexpr const char* kFreedoomWad = "/usr/share/games/doom/freedoom2.wad";

// A glyph's shades (0 to 255, 0 unlit), row by row.
struct Shades {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> values;
};

QImage tinted(const Shades& shades, QColor colour) {
  QImage image(shades.width, shades.height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (int y = 0; y < shades.height; ++y) {
    for (int x = 0; x < shades.width; ++x) {
      const int shade = shades.values[static_cast<std::size_t>(y * shades.width + x)];
      if (shade == 0) continue;
      image.setPixelColor(x, y,
                          QColor(colour.red() * shade / 255, colour.green() * shade / 255,
                                 colour.blue() * shade / 255));
    }
  }
  return image;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Unifont's .hex file, read once, and where each of its lines starts: the
// lines are in code point order, so a glyph is found by halving.
struct UnifontFile {
  QByteArray text;
  std::vector<qsizetype> lines;

  char32_t codeAt(std::size_t line) const {
    char32_t code = 0;
    for (qsizetype at = lines[line]; at < text.size() && text[at] != ':'; ++at) {
      code = code * 16 + static_cast<char32_t>(hexDigit(text[at]));
    }
    return code;
  }

  // The glyph's hex digits, or an empty array.
  QByteArray bitmap(char32_t c) const {
    std::size_t low = 0, high = lines.size();
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (codeAt(middle) < c) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    if (low == lines.size() || codeAt(low) != c) return {};
    const qsizetype colon = text.indexOf(':', lines[low]);
    qsizetype end = text.indexOf('\n', colon);
    if (end < 0) end = text.size();
    return text.mid(colon + 1, end - colon - 1).trimmed();
  }
};

const UnifontFile& unifontFile() {
  static const UnifontFile file = [] {
    UnifontFile read;
    QFile hex(kUnifontHex);
    if (!hex.open(QIODevice::ReadOnly)) return read;
    read.text = hex.readAll();
    for (qsizetype at = 0; at < read.text.size();) {
      read.lines.push_back(at);
      const qsizetype end = read.text.indexOf('\n', at);
      if (end < 0) break;
      at = end + 1;
    }
    if (!read.lines.empty() && read.lines.back() >= read.text.size()) read.lines.pop_back();
    return read;
  }();
  return file;
}

std::uint16_t readU16(const QByteArray& data, qsizetype at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                    static_cast<unsigned char>(data[at + 1]) << 8);
}
std::uint32_t readU32(const QByteArray& data, qsizetype at) {
  return static_cast<std::uint32_t>(readU16(data, at)) |
         static_cast<std::uint32_t>(readU16(data, at + 2)) << 16;
}

// The IWAD's small-font patches, as shades of their brightness, read once.
const std::array<Shades, 256>& iwadShades() {
  static const std::array<Shades, 256> patches = [] {
    std::array<Shades, 256> read{};
    QFile file(kFreedoomWad);
    if (!file.open(QIODevice::ReadOnly)) return read;
    const QByteArray wad = file.readAll();
    if (wad.size() < 12) return read;
    const std::uint32_t count = readU32(wad, 4), directory = readU32(wad, 8);
    if (directory + 16ull * count > static_cast<std::uint64_t>(wad.size())) return read;
    std::array<int, 256> brightness{};
    std::vector<std::pair<int, QByteArray>> found;
    for (std::uint32_t i = 0; i < count; ++i) {
      const qsizetype entry = directory + 16 * i;
      const QByteArray name = wad.mid(entry + 8, 8);
      const std::uint32_t at = readU32(wad, entry), size = readU32(wad, entry + 4);
      if (at + static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(wad.size())) continue;
      if (name.startsWith("PLAYPAL") && size >= 768) {
        for (int c = 0; c < 256; ++c) {
          const auto* rgb = reinterpret_cast<const unsigned char*>(wad.constData() + at + 3 * c);
          brightness[c] = (rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) / 100;
        }
      } else if (name.startsWith("STCFN")) {
        const int code = name.mid(5, 3).toInt();
        if (code >= 33 && code <= 255) found.emplace_back(code, wad.mid(at, size));
      }
    }
    for (const auto& [code, patch] : found) {
      if (patch.size() < 8) continue;
      Shades shades;
      shades.width = readU16(patch, 0);
      shades.height = readU16(patch, 2);
      if (shades.width <= 0 || shades.height <= 0 || shades.width > 64 || shades.height > 64 ||
          patch.size() < 8 + 4 * shades.width) {
        continue;
      }
      std::vector<int> raw(static_cast<std::size_t>(shades.width * shades.height), -1);
      int brightest = 1;
      for (int x = 0; x < shades.width; ++x) {
        qsizetype at = readU32(patch, 8 + 4 * x);
        // Columns of posts: top, length, a pad byte, the pixels, a pad byte.
        while (at + 2 < patch.size() && static_cast<unsigned char>(patch[at]) != 0xFF) {
          const int top = static_cast<unsigned char>(patch[at]);
          const int length = static_cast<unsigned char>(patch[at + 1]);
          for (int y = 0; y < length && at + 3 + y < patch.size(); ++y) {
            if (top + y >= shades.height) break;
            const int value = brightness[static_cast<unsigned char>(patch[at + 3 + y])];
            raw[static_cast<std::size_t>((top + y) * shades.width + x)] = value;
            brightest = std::max(brightest, value);
          }
          at += length + 4;
        }
      }
      shades.values.resize(raw.size());
      for (std::size_t i = 0; i < raw.size(); ++i) {
        shades.values[i] =
            raw[i] < 0 ? 0 : static_cast<std::uint8_t>(std::max(1, raw[i] * 255 / brightest));
      }
      read[static_cast<std::size_t>(code)] = std::move(shades);
    }
    // Without STCFN120 and STCFN122, STCFN121 is Doom's "|".
    if (read['x'].width == 0 || read['z'].width == 0) std::swap(read['|'], read['y']);
    return read;
  }();
  return patches;
}

QImage* cached(std::unordered_map<std::uint64_t, QImage>& cache, std::uint64_t key,
               const auto& make) {
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, make()).first;
  return found->second.isNull() ? nullptr : &found->second;
}

}  // namespace

const QImage* GameGlyphs::unifont(char32_t c, QColor colour) {
  static std::unordered_map<std::uint64_t, QImage> cache;
  const std::uint64_t key = static_cast<std::uint64_t>(colour.rgb()) << 21 | c;
  return cached(cache, key, [c, colour] {
    const QByteArray hex = unifontFile().bitmap(c);
    if (hex.size() != 32 && hex.size() != 64) return QImage();
    Shades shades;
    shades.height = 16;
    shades.width = static_cast<int>(hex.size()) / 4 == 16 ? 16 : 8;
    const int digitsPerRow = shades.width / 4;
    shades.values.resize(static_cast<std::size_t>(shades.width * 16));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < shades.width; ++x) {
        const int digit = hexDigit(hex[y * digitsPerRow + x / 4]);
        const bool lit = (digit >> (3 - x % 4) & 1) != 0;
        shades.values[static_cast<std::size_t>(y * shades.width + x)] = lit ? 255 : 0;
      }
    }
    return tinted(shades, colour);
  });
}

const QImage* GameGlyphs::iwadPatch(unsigned char c, QColor colour) {
  static std::unordered_map<std::uint64_t, QImage> cache;
  const std::uint64_t key = static_cast<std::uint64_t>(colour.rgb()) << 8 | c;
  return cached(cache, key, [c, colour] {
    const Shades& shades = iwadShades()[c];
    return shades.width == 0 ? QImage() : tinted(shades, colour);
  });
}

}  // namespace varnholt::gui
