// Characters an engine's font draws otherwise than typed: the classic
// engines draw their IWAD's small font, which has capitals and ASCII signs
// only.
#include <algorithm>

#include "engine/detail/checks.h"
#include "engine/detail/swar.h"
#include "engine/text_ops.h"

namespace varnholt::detail {

namespace {

// `text` in double quotes. Appended, not joined with "+": GCC 12 at -O3
// takes the joined form for an overlapping copy (-Wrestrict).
std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out.append(text);
  out += '"';
  return out;
}

// How the classic font shows a character it has no glyph for: "\"A\" and a
// gap". Empty when it shows as typed.
std::string describeShown(std::string_view character, const ValueFontMetrics& font) {
  std::string shown;
  if (font.engine().drawsUtf8) {
    std::size_t at = 0;
    const char32_t c = nextCodePoint(character, at);
    shown.push_back(c < 256 ? font.shownByte(static_cast<unsigned char>(c)) : ' ');
  } else {
    for (const char byte : character)
      shown.push_back(font.shownByte(static_cast<unsigned char>(byte)));
  }
  if (shown == character) return {};
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < shown.size();) {
    std::size_t end = i;
    if (shown[i] == ' ') {
      while (end < shown.size() && shown[end] == ' ') ++end;
      parts.push_back(end - i == 1 ? "a gap" : std::to_string(end - i) + " gaps");
    } else {
      while (end < shown.size() && shown[end] != ' ') ++end;
      parts.push_back(quoted(std::string_view(shown).substr(i, end - i)));
    }
    i = end;
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

bool holdsNonAscii(std::string_view text) {
  std::size_t at = 0;
  for (; text.size() - at >= 8; at += 8) {
    if ((wordAt(text.data() + at) & 0x8080808080808080ull) != 0) return true;
  }
  for (; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0x80) != 0) return true;
  }
  return false;
}

GlyphCheck::GlyphCheck(const ConversionPlan& plan) {
  for (const DrawClass& drawn : plan.drawClasses()) {
    if (drawn.font.engine().font == ValueFont::IwadSmallFont) classes_.push_back({&drawn, {}});
  }
}

void GlyphCheck::check(std::size_t line, std::string_view text, ProblemList& problems) {
  constexpr std::size_t kNamed = 4;
  for (Class& glyphs : classes_) {
    const DrawClass& drawn = *glyphs.drawn;
    std::vector<std::string_view> seen;
    std::string named, shownAs;
    std::size_t more = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t start = at;
      const char32_t c = nextCodePoint(text, at);
      if (c < 0x80) continue;
      const std::string_view character = text.substr(start, at - start);
      if (std::find(seen.begin(), seen.end(), character) != seen.end()) continue;
      seen.push_back(character);
      auto cached = glyphs.shown.find(character);
      if (cached == glyphs.shown.end()) {
        cached = glyphs.shown.emplace(std::string(character), describeShown(character, drawn.font))
                     .first;
      }
      const std::string& shown = cached->second;
      if (shown.empty()) continue;
      if (seen.size() > kNamed) {
        ++more;
        continue;
      }
      if (!named.empty()) {
        named += ", ";
        shownAs += ", ";
      }
      named += quoted(character);
      shownAs += quoted(character);
      shownAs += " as ";
      shownAs += shown;
    }
    if (named.empty()) continue;
    problems.add(
        line, ProblemKind::GlyphNotInFont,
        "the line holds " + named + (more > 0 ? " and " + std::to_string(more) + " more" : "") +
            ", which " +
            (drawn.font.engine().drawsUtf8 ? std::string("the IWAD's small font lacks")
                                           : std::string("the engine draws byte by byte")) +
            ": in the game it shows " + shownAs +
            ". Keep to ASCII letters, digits and signs for this engine.",
        drawn.engines);
  }
}

}  // namespace varnholt::detail
