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

// How the font shows a character it does not show as typed: "\"A\" and a
// gap".
std::string describeShown(std::string_view character, const ValueFontMetrics& font) {
  // Cuts the shown text into runs of blanks and runs of other characters, then joins the parts
  // with commas and " and " before the last. A shown "A  B" gives the parts "A", "2 gaps" and "B",
  // and so the text "\"A\", 2 gaps and \"B\"". An empty shown text gives an empty description.
  const std::string shown = shownText(character, font);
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

// Keeps only the draw classes whose engine uses the IWAD small font. Into oddAscii_ it gathers,
// once each, every printable ASCII character from 33 to 126 that any of those fonts marks odd.
GlyphCheck::GlyphCheck(const ConversionPlan& plan) {
  for (const DrawClass& drawn : plan.drawClasses()) {
    if (drawn.font.engine().font != ValueFont::IwadSmallFont) continue;
    classes_.push_back({&drawn, {}});
    for (char c = 33; c < 127; ++c) {
      if (drawn.font.oddAscii(c) && oddAscii_.find(c) == std::string::npos) oddAscii_.push_back(c);
    }
  }
}

// A fast filter before check(). It gives false when there are no small-font classes, and true for
// any byte with the high bit set or equal to an odd ASCII character. With at most four odd
// characters it tests eight bytes per word and then the remaining bytes one by one; with more,
// every byte goes through the byte loop.
bool GlyphCheck::mayHold(std::string_view text) const {
  if (classes_.empty()) return false;
  std::size_t at = 0;
  if (oddAscii_.size() <= 4) {
    for (; text.size() - at >= 8; at += 8) {
      const std::uint64_t word = wordAt(text.data() + at);
      std::uint64_t marks = word & 0x8080808080808080ull;
      for (const char c : oddAscii_) marks |= bytesEqual(word, static_cast<unsigned char>(c));
      if (marks != 0) return true;
    }
  }
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if ((static_cast<unsigned char>(c) & 0x80) != 0 || oddAscii_.find(c) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// For each small-font class it names at most four distinct characters the font does not show as
// typed, and counts the rest in more. Each named character's description is cached in its class,
// keyed by the character.
void GlyphCheck::check(std::size_t line, std::string_view text, ProblemList& problems) {
  constexpr std::size_t kNamed = 4;
  // Engines that draw the line alike share one problem.
  EngineTexts found;
  for (Class& glyphs : classes_) {
    const DrawClass& drawn = *glyphs.drawn;
    const ValueFontMetrics& font = drawn.font;
    std::vector<std::string_view> seen;
    std::string named, shownAs;
    std::size_t more = 0;
    bool ascii = false, wide = false;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t start = at;
      const char32_t c = nextCodePoint(text, at);
      // nextCodePoint has already moved at past the character, so skipping it needs no extra step.
      if (c < 0x80 && !font.oddAscii(static_cast<char>(c))) continue;
      const std::string_view character = text.substr(start, at - start);
      if (font.showsAsTyped(character, c)) continue;
      if (std::find(seen.begin(), seen.end(), character) != seen.end()) continue;
      seen.push_back(character);
      if (seen.size() > kNamed) {
        ++more;
        continue;
      }
      auto cached = glyphs.shown.find(character);
      if (cached == glyphs.shown.end()) {
        cached = glyphs.shown.emplace(std::string(character), describeShown(character, font)).first;
      }
      (c < 0x80 ? ascii : wide) = true;
      if (!named.empty()) {
        named += ", ";
        shownAs += ", ";
      }
      named += quoted(character);
      shownAs += quoted(character);
      shownAs += " as ";
      shownAs += cached->second;
    }
    if (named.empty()) continue;
    // Byte-by-byte drawing is blamed only when a named character is not ASCII and the engine does
    // not draw UTF-8. When ASCII characters are named too, both causes are given.
    const bool byBytes = !font.engine().drawsUtf8 && wide;
    const std::string why = byBytes && ascii
                                ? "the small font lacks or the engine draws byte by byte"
                            : byBytes ? "the engine draws byte by byte"
                                      : "the small font lacks";
    std::string message = "the line holds " + named +
                          (more > 0 ? " and " + std::to_string(more) + " more" : "") + ", which " +
                          why + ": in the game it shows " + shownAs +
                          ". Keep to ASCII letters, digits and signs this engine's font has.";
    found.add(std::move(message), drawn.engines);
  }
  for (auto& [message, engines] : found.entries()) {
    problems.add(line, ProblemKind::GlyphNotInFont, std::move(message), engines);
  }
}

}  // namespace varnholt::detail
