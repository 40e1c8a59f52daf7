// Colour codes: the ones an engine does not know, and a \c that a path's
// backslash starts by chance.
#include "engine/detail/checks.h"
#include "engine/game_view.h"
#include "engine/text_ops.h"

namespace varnholt::detail {

namespace {

bool isPathCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isAsciiDigit(c) || c == '\\' ||
         c == '/' || c == ':' || c == '.';
}

// The colour codes of `text` as the engine reads them: each \c, where it
// starts and where its code (a character, or "[Name]") ends. Written as is,
// only a backslash that no other escapes starts one; as typed, every typed
// \c does, unless colour codes are off.
template <typename Visit>
void forEachColourCode(std::string_view text, bool asTyped, Visit visit) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (text[i + 1] != 'c') {
      if (!asTyped) ++i;  // the escaped character is no backslash of its own
      continue;
    }
    std::size_t end = i + 2;
    if (text[end] == '[') {
      const std::size_t close = text.find(']', end);
      end = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      nextCodePoint(text, end);
    }
    visit(i, end);
    i = end - 1;
  }
}

bool isLateNamedColour(std::string_view code) {
  std::string name;
  for (const char c : lowerAscii(code)) {
    if (c != ' ' && c != '[' && c != ']') name.push_back(c);
  }
  return name == "ice" || name == "fire" || name == "sapphire" || name == "teal";
}

// Whether `engine` gives a colour for the code after "\c" (a letter, or "[Name]").
bool knowsColour(const EngineProfile& engine, std::string_view code) {
  if (code.starts_with('[')) return engine.knowsLateNamedColours || !isLateNamedColour(code);
  const char c = code[0];
  const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return !(lower >= 'a' && lower <= 'z') || lower <= engine.lastColourLetter;
}

}  // namespace

void checkColourCodes(std::size_t number, std::string_view text, bool asTyped,
                      const std::string& where, ProblemList& problems) {
  bool reported = false;
  forEachColourCode(text, asTyped, [&](std::size_t at, std::size_t end) {
    const std::string_view code = text.substr(at, end - at);
    const std::string_view letter = code.substr(2);
    problems.addPerEngine(number, ProblemKind::UnknownColour,
                          [&](const EngineProfile& engine) -> std::optional<std::string> {
                            if (knowsColour(engine, letter)) return std::nullopt;
                            return where + " holds the colour code \"" + std::string(code) +
                                   "\", which the engine does not know: it gives no colour there. "
                                   "Use one of \\ca to \\c" +
                                   std::string(1, engine.lastColourLetter) + ".";
                          });
    if (number == 0 || reported || at == 0 || letter == "-" || !isPathCharacter(text[at - 1])) {
      return;
    }
    reported = true;
    std::size_t wordStart = text.rfind(' ', at);
    wordStart = wordStart == std::string_view::npos ? 0 : wordStart + 1;
    std::size_t wordEnd = text.find(' ', end);
    if (wordEnd == std::string_view::npos) wordEnd = text.size();
    const std::string word(text.substr(wordStart, wordEnd - wordStart));
    const std::string before(text.substr(wordStart, at - wordStart));
    const std::string after(text.substr(end, wordEnd - end));
    std::string colour = "another colour";
    if (letter.size() == 1) {
      const char c = letter[0];
      const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      if (lower >= 'a' && lower <= 'z') {
        colour = std::string(colourName(static_cast<TextColour>(lower - 'a')));
      }
    } else if (letter.starts_with('[')) {
      colour = std::string(letter.substr(1, letter.size() - 2));
    }
    problems.add(
        number, ProblemKind::ColourCodeInText,
        "the text holds \"" + std::string(code) + "\" right after \"" +
            std::string(1, text[at - 1]) + "\", which starts a colour: in the game \"" + word +
            "\" shows as \"" + before + after + "\", from \"" + after + "\" on in " + colour +
            (asTyped ? ". Turn off colour codes in texts to show every backslash as typed."
                     : ". Write \\\\ for a backslash, or turn on texts as typed with colour "
                       "codes off."));
  });
}

}  // namespace varnholt::detail
