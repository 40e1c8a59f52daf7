#include "engine/detail/menudef_text.h"

#include <vector>

#include "engine/text_ops.h"

namespace varnholt::detail {

namespace {

constexpr std::string_view kNameEnders = "{}|=/\\`~!@#$%^&*()[]?-+;:<>,.\"";
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool endsName(unsigned char byte) {
  return byte <= 0x20 || kNameEnders.find(static_cast<char>(byte)) != std::string_view::npos;
}

void appendHexByte(char prefix, unsigned char byte, std::string& out) {
  out.push_back(prefix);
  out.push_back(kHexDigits[byte >> 4]);
  out.push_back(kHexDigits[byte & 0x0F]);
}

// Bytes of the character that starts at `text[at]`: whole UTF-8 sequences,
// and a stray byte alone.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > text.size()) length = 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// One rendering of a line for escapeAsTyped: the written text, and for each
// written byte the typed character it comes from, or -1 where that byte may
// not be changed (escape sequences, a colour code's "\c").
struct Rendering {
  std::string text;
  std::vector<std::ptrdiff_t> owner;
};

Rendering render(std::string_view line, const std::vector<bool>& asHex, bool colourCodes) {
  Rendering r;
  r.text.reserve(line.size() + 8);
  const auto put = [&r](std::string_view bytes, std::ptrdiff_t owner) {
    r.text.append(bytes);
    r.owner.insert(r.owner.end(), bytes.size(), owner);
  };
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = characterLength(line, at);
    const char c = line[at];
    if (asHex[at]) {
      std::string hex;
      for (std::size_t i = 0; i < length; ++i) {
        hex.push_back('\\');
        appendHexByte('x', static_cast<unsigned char>(line[at + i]), hex);
      }
      put(hex, -1);
    } else if (c == '"') {
      put("\\\"", -1);
    } else if (c == '\\') {
      const bool last = at + 1 == line.size();
      if (!last && line[at + 1] == 'c' && colourCodes) {
        put("\\c", -1);  // a colour code, kept whole
        at += 2;
        continue;
      }
      put(last || line[at + 1] == 't' ? "\\x5C" : "\\\\", -1);
    } else {
      put(line.substr(at, length), static_cast<std::ptrdiff_t>(at));
    }
    at += length;
  }
  return r;
}

// The typed character to write as \xHH so that `piece` no longer occurs
// where it overlaps the text in `window` (the text starts at byte `start`),
// scanning left to right as the removal does; no value when nothing needs to
// change or nothing can. Occurrences outside the text (the prefix, the
// closing quote and brace) are the ones the removal is meant to take.
std::optional<std::size_t> characterToHide(std::string_view window, std::size_t start,
                                           const Rendering& r, std::string_view piece) {
  for (std::size_t hit = window.find(piece); hit != std::string_view::npos;
       hit = window.find(piece, hit + piece.size())) {
    const std::size_t from = std::max(hit, start);
    const std::size_t to = std::min(hit + piece.size(), start + r.text.size());
    for (std::size_t at = to; at > from; --at) {
      const std::ptrdiff_t owner = r.owner[at - 1 - start];
      if (owner >= 0) return static_cast<std::size_t>(owner);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> nameEnd(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (endsName(static_cast<unsigned char>(text[i]))) return i;
  }
  return std::nullopt;
}

void appendSafeName(std::string_view text, bool atStart, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (endsName(byte) || byte == '\'' || (atStart && i == 0 && isAsciiDigit(text[i]))) {
      appendHexByte('\'', byte, out);
    } else {
      out.push_back(text[i]);
    }
  }
}

// Each written byte or sequence gives at most one shown byte, so the shown
// bytes can overwrite the written ones as they are read.
void decodeEngineTextInPlace(std::string& text, bool octalDropsNext) {
  std::size_t shown = 0;
  forEachShownByte(text, octalDropsNext, [&](char c, std::size_t) { text[shown++] = c; });
  text.resize(shown);
}

std::string decodeEngineText(std::string_view written, bool octalDropsNext) {
  std::string shown(written);
  decodeEngineTextInPlace(shown, octalDropsNext);
  return shown;
}

void scanInPlace(std::string& text) {
  std::size_t scanned = 0;
  forEachScannedByte(text, [&](char c, std::size_t) { text[scanned++] = c; });
  text.resize(scanned);
}

std::string scannedString(std::string_view written) {
  std::string scanned(written);
  scanInPlace(scanned);
  return scanned;
}

RemovedPieces removedPieces(std::string_view versionName, std::string_view prefix1,
                            std::string_view prefix2) {
  return {{"\\t", "OptionValue ", versionName, prefix1, prefix2, "\"}"}};
}

std::string escapeAsTyped(std::string_view line, std::string_view prefix,
                          const RemovedPieces& removed, bool colourCodes) {
  std::vector<bool> asHex(line.size(), false);
  for (;;) {
    Rendering r = render(line, asHex, colourCodes);
    // The value list as the conversion back sees it, with its prefix and
    // once the prefix is gone.
    const std::string head = "{0, \"";
    const std::string withPrefix = head + std::string(prefix) + r.text + "\"}";
    const std::string without = head + r.text + "\"}";
    std::optional<std::size_t> hide;
    for (std::string_view piece : removed.pieces) {
      if (piece.empty()) continue;
      hide = characterToHide(withPrefix, head.size() + prefix.size(), r, piece);
      if (!hide) hide = characterToHide(without, head.size(), r, piece);
      if (hide) break;
    }
    if (!hide || asHex[*hide]) return std::move(r.text);
    asHex[*hide] = true;
  }
}

std::string unescapeAsTyped(std::string_view text) {
  std::string typed;
  typed.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '\\' || next == '"') {
        typed.push_back(next);
        ++i;
        continue;
      }
      if (next == 'x' && i + 3 < text.size() && hexDigitValue(text[i + 2]) >= 0 &&
          hexDigitValue(text[i + 3]) >= 0) {
        typed.push_back(
            static_cast<char>(hexDigitValue(text[i + 2]) * 16 + hexDigitValue(text[i + 3])));
        i += 3;
        continue;
      }
    }
    typed.push_back(text[i]);
  }
  return typed;
}

}  // namespace varnholt::detail
