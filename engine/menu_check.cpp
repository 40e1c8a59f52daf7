#include "engine/menu_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/detail/changelog_walker.h"
#include "engine/detail/menudef_text.h"
#include "engine/detail/swar.h"
#include "engine/text_ops.h"
#include "engine/detail/value_list.h"
#include "engine/detail/wrap.h"
#include "engine/game_view.h"
#include "engine/mod_files.h"
#include "engine/screen_fit.h"

namespace varnholt {

namespace {

using detail::ChangelogWalker;

std::string describe(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == ' ') return "a blank";
  if (byte < 0x20) return "a control character";
  return std::string("\"") + c + "\"";
}

// Whether the quoted string `text` holds a quote that is not escaped.
bool hasBareQuote(std::string_view text) {
  for (std::size_t i = text.find('"'); i != std::string_view::npos; i = text.find('"', i + 1)) {
    if (i == 0 || text[i - 1] != '\\') return true;
  }
  return false;
}

// Whether `text` ends with an odd run of backslashes, whose last one escapes
// whatever follows.
bool endsWithLoneBackslash(std::string_view text) {
  std::size_t run = 0;
  while (run < text.size() && text[text.size() - 1 - run] == '\\') ++run;
  return run % 2 == 1;
}

// A small reader for what follows a value text cut short by a bare quote:
// the rest of the line's text and the closing "\"}". The value list may
// close there, and further value lists or a comment follow; anything else is
// a script error. Returns whether the file still loads, and the names of the
// value lists that the rest defines (each replaces a list of that name).
struct AfterQuote {
  bool loads = false;
  std::vector<std::string> replaced;
};

AfterQuote readAfterQuote(std::string_view rest) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t')) ++at;
  };
  const auto take = [&](char c) {
    skipBlanks();
    if (at < rest.size() && rest[at] == c) {
      ++at;
      return true;
    }
    return false;
  };
  const auto quoted = [&] {
    if (!take('"')) return false;
    for (; at < rest.size(); ++at) {
      if (rest[at] == '\\' && at + 1 < rest.size() && rest[at + 1] == '"') {
        ++at;
      } else if (rest[at] == '"') {
        ++at;
        return true;
      }
    }
    return false;  // runs on into the lines that follow
  };
  AfterQuote result;
  if (!take('}')) return result;
  for (;;) {
    skipBlanks();
    if (at == rest.size() || rest.substr(at, 2) == "//") {  // a comment runs to the line's end
      result.loads = true;
      return result;
    }
    constexpr std::string_view kKeyword = "OptionValue";
    if (rest.substr(at, kKeyword.size()) != kKeyword) return result;
    at += kKeyword.size();
    skipBlanks();
    const std::size_t nameStart = at;
    while (at < rest.size() && !detail::nameEnd(rest.substr(at, 1))) ++at;
    const std::string_view name = rest.substr(nameStart, at - nameStart);
    if (name.empty() || !take('{')) return result;
    result.replaced.emplace_back(name);
    while (!take('}')) {
      skipBlanks();
      const std::size_t number = at;
      while (at < rest.size() && ((rest[at] >= '0' && rest[at] <= '9') || rest[at] == '.')) ++at;
      if (at == number || !take(',') || !quoted()) return result;
    }
  }
}

// What a backslash sequence of a value text shows in the game, for the
// message: `sequence` starts with the backslash.
std::string shownAs(std::string_view sequence, const EngineProfile& engine) {
  const std::string shown = detail::decodeEngineText(sequence);
  if (shown.empty()) return "ends the text there: the game shows nothing after it";
  const char c = shown[0];
  std::string what;
  if (c == '\n') {
    what = "starts a new line";
  } else if (c == '\t') {
    what = "shows as a tab";
  } else if (c == '\\') {
    what = "shows as one backslash";
  } else if (static_cast<unsigned char>(c) < 0x20) {
    what = "shows as a control character";
  } else {
    what = "shows as \"" + shown + "\"";
  }
  const bool octal = sequence.size() > 1 && sequence[1] >= '0' && sequence[1] <= '7';
  if (octal && engine.octalDropsNext) what += " and takes the character after it away";
  return what;
}

bool isPathCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isAsciiDigit(c) || c == '\\' ||
         c == '/' || c == ':' || c == '.';
}

// The colour codes of `text` as the engine reads them: each \c, where it
// starts and where its code (a letter, or "[Name]") ends. Written as is,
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
    std::size_t end = i + 3;
    if (text[i + 2] == '[') {
      const std::size_t close = text.find(']', i + 2);
      end = close == std::string_view::npos ? text.size() : close + 1;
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
      parts.push_back("\"" + shown.substr(i, end - i) + "\"");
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

// Engines that draw values alike share one width check.
struct DrawClass {
  EngineSet engines;
  ValueFontMetrics font;
  std::vector<int> rooms;  // for each screen of the settings
  int fewestRoom = 0;
  // What the prefixes and a continuation row's indent take, as drawn.
  int sectionPrefixUnits = 0, itemPrefixUnits = 0, indentUnits = 0;
  int mostPerAsciiByte = 0;
  const void* asciiBound = nullptr;  // classes with the same ASCII widths share it
};

// The units `written` advances as the engine draws it.
int drawnUnits(std::string_view written, const ValueFontMetrics& font) {
  return advanceOf(
      detail::decodeEngineText(detail::scannedString(written), font.engine().octalDropsNext), font);
}

std::vector<DrawClass> drawClasses(const ConversionSettings& settings) {
  std::vector<DrawClass> classes;
  for (const EngineProfile& engine : engineProfiles()) {
    if (!settings.engines.has(engine.engine)) continue;
    std::vector<int> rooms;
    for (const GameScreen& screen : settings.screens) rooms.push_back(entryRoom(engine, screen));
    ValueFontMetrics font(engine, settings.iwadFont);
    const auto same = std::find_if(classes.begin(), classes.end(), [&](const DrawClass& c) {
      const EngineProfile& other = c.font.engine();
      return c.rooms == rooms && other.font == engine.font && other.drawsUtf8 == engine.drawsUtf8 &&
             other.octalDropsNext == engine.octalDropsNext &&
             other.lastColourLetter == engine.lastColourLetter;
    });
    if (same != classes.end()) {
      same->engines.add(engine.engine);
      continue;
    }
    const int fewest = rooms.empty() ? 0 : *std::min_element(rooms.begin(), rooms.end());
    int mostPerAscii = 0;
    for (char c = 0; c >= 0 && c < 0x7f; ++c) {
      mostPerAscii = std::max(mostPerAscii, font.unitsBound(std::string_view(&c, 1)));
    }
    mostPerAscii = std::max(mostPerAscii, font.unitsBound("\x7f"));
    classes.push_back({EngineSet(engine.engine), font, std::move(rooms), fewest,
                       drawnUnits(settings.prefix1, font), drawnUnits(settings.prefix2, font),
                       drawnUnits(detail::kContinuationIndent, font), mostPerAscii,
                       engine.font == ValueFont::NewSmallFont ? nullptr : &settings.iwadFont});
  }
  return classes;
}

// The first backslash sequence in `line` that the engine decodes into
// something other than what was typed, skipping \c colour codes and \"
// (and, when the prefix ends with a lone backslash, the first character,
// which that backslash escapes). A final backslash is reported apart.
std::optional<std::string_view> firstDecodedSequence(std::string_view line, bool firstEscaped) {
  for (std::size_t i = firstEscaped ? 1 : 0; i + 1 < line.size(); ++i) {
    if (line[i] != '\\') continue;
    const char next = line[i + 1];
    if (next == 'c' || next == '"') {
      ++i;
      continue;
    }
    std::size_t length = 2;
    if (next == 'x' || next == 'X') {
      while (length < 4 && i + length < line.size() &&
             std::isxdigit(static_cast<unsigned char>(line[i + length])) != 0) {
        ++length;
      }
    } else if (next >= '0' && next <= '7') {
      while (length < 4 && i + length < line.size() && line[i + length] >= '0' &&
             line[i + length] <= '7') {
        ++length;
      }
    }
    return line.substr(i, length);
  }
  return std::nullopt;
}

// Whether the game shows `prefix` + `line` as a text that starts with "$".
// Whether `text` holds U+0000, a double quote or a backslash, the bytes the
// engine's reader treats apart in a text; most lines hold none.
bool holdsReaderBytes(std::string_view text) {
  std::size_t at = 0;
  for (; text.size() - at >= 8; at += 8) {
    const std::uint64_t word = detail::wordAt(text.data() + at);
    if ((detail::bytesEqual(word, 0) | detail::bytesEqual(word, '"') |
         detail::bytesEqual(word, '\\')) != 0) {
      return true;
    }
  }
  for (; at < text.size(); ++at) {
    if (text[at] == '\0' || text[at] == '"' || text[at] == '\\') return true;
  }
  return false;
}

bool holdsNonAscii(std::string_view text) {
  std::size_t at = 0;
  for (; text.size() - at >= 8; at += 8) {
    if ((detail::wordAt(text.data() + at) & 0x8080808080808080ull) != 0) return true;
  }
  for (; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0x80) != 0) return true;
  }
  return false;
}

bool startsWithDollar(std::string_view prefix, std::string_view line, bool asTyped) {
  // The first character shown comes from at most the first four bytes
  // written ("\x24", "\044").
  char written[4];
  std::size_t size = prefix.copy(written, 4);
  if (!asTyped) size += line.copy(written + size, 4 - size);
  const std::string start = detail::decodeEngineText({written, size});
  if (!start.empty()) return start[0] == '$';
  return asTyped && line.starts_with('$');
}

// One run of lines that share an identifier stem: a section, or the lines
// before the first section.
struct SectionRun {
  std::size_t line = 0;  // the section line; for the lines before any section, the first item
  std::string name;
  bool usesZero = false;  // a section line has the counter 0
  std::size_t lastCounter = 0;
};

class Checker {
 public:
  Checker(const ConversionSettings& settings, const ProblemSink& sink)
      : settings_(settings), sink_(sink) {
    checkSettings();
  }

  void line(std::size_t number, std::string_view text) {
    const auto kind = walker_.step(text);
    if (kind == ChangelogWalker::Kind::Empty) return;
    if (kind == ChangelogWalker::Kind::Section) {
      finishRun();
      run_ = SectionRun{number, std::string(walker_.sectionName()), true, 0};
      checkSectionName(number);
    } else {
      if (!run_) run_ = SectionRun{number, "", false, 0};
      run_->lastCounter = walker_.counter();
    }
    const std::string& prefix = detail::prefixOf(settings_, kind);
    checkValueText(number, prefix, text);
    checkWidth(number, prefix, text);
  }

  void finish() { finishRun(); }

 private:
  // A problem of the engines `where` (of the chosen ones); one that not all
  // chosen engines have names them.
  void add(std::size_t line, ProblemKind kind, std::string message, EngineSet where) {
    if (where.empty()) return;
    if (!(where == chosen_)) message.insert(0, onEngines(where));
    problems_.push_back({line, kind, std::move(message), where});
  }

  // "on Zandronum and ZDoom: ", made once for each set.
  const std::string& onEngines(EngineSet where) {
    for (const auto& [set, text] : onEngines_) {
      if (set == where) return text;
    }
    onEngines_.emplace_back(where, "on " + describeEngines(where) + ": ");
    return onEngines_.back().second;
  }
  void add(std::size_t line, ProblemKind kind, std::string message) {
    add(line, kind, std::move(message), chosen_);
  }

  // A problem whose message depends on the engine: `message` gives it for
  // one engine, or no value where that engine has none; engines that share
  // a message share one problem.
  template <typename Message>
  void addPerEngine(std::size_t line, ProblemKind kind, Message message) {
    std::vector<std::pair<std::string, EngineSet>> found;
    for (const EngineProfile& engine : engineProfiles()) {
      if (!chosen_.has(engine.engine)) continue;
      std::optional<std::string> text = message(engine);
      if (!text) continue;
      const auto same =
          std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == *text; });
      if (same != found.end()) {
        same->second.add(engine.engine);
      } else {
        found.emplace_back(std::move(*text), EngineSet(engine.engine));
      }
    }
    for (auto& [text, where] : found) add(line, kind, std::move(text), where);
  }

  EngineSet lookingUp() const {
    return chosen_.where([](const EngineProfile& e) { return e.looksUpDollar; });
  }

  void checkSettings() {
    const std::string& version = settings_.versionName;
    if (const auto end = detail::nameEnd(version); end && !settings_.safeIdentifiers) {
      add(0, ProblemKind::CutIdentifier,
          "the version name \"" + version + "\" holds " + describe(version[*end]) +
              ", where the engine ends a value list's name: the mod fails to load with a "
              "script error (\"Expected '{'\"). Use only letters, digits and \"_\" in it, or "
              "turn on safe identifiers.");
    }
    if (hasBareQuote(version)) {
      add(0, ProblemKind::QuoteInText,
          "the version name holds a double quote, which ends the menu's name and title early: "
          "the mod fails to load. Remove the quote from the version name.");
    }
    if (version.starts_with('$')) {
      add(0, ProblemKind::LanguageLookup,
          "the version name starts with \"$\", so in the game the menu's title \"" + version +
              " Changelog\" is looked up in the string table (LANGUAGE) instead of shown. "
              "Start the version name with another character.",
          lookingUp());
    }
    const std::string& cvar = settings_.cvar;
    if (cvar.empty()) {
      add(0, ProblemKind::BadCvar,
          "the dummy console variable is empty, so the menu's entries name no variable and the "
          "engine shows no text for them. Give it a name, such as \"mod_menudef_changelog\".");
    } else if (hasBareQuote(cvar) || cvar.back() == '\\') {
      add(0, ProblemKind::BadCvar,
          "the dummy console variable \"" + cvar +
              "\" holds a double quote or ends with a backslash, which ends its string "
              "wrongly: the mod fails to load. Use only letters, digits and \"_\" in it.");
    } else if (const auto why = cvarinfoProblem(cvar)) {
      add(0, ProblemKind::BadCvar,
          "CVARINFO cannot define the dummy console variable \"" + cvar + "\" (" + *why +
              "), and without a definition every entry shows \"Unknown\" in the game. Use a "
              "name of letters, digits and \"_\" that starts with a letter.");
    }
    for (const auto& [name, prefix] : {std::pair{"section prefix", &settings_.prefix1},
                                       std::pair{"subsection prefix", &settings_.prefix2}}) {
      if (hasBareQuote(*prefix)) {
        add(0, ProblemKind::QuoteInText,
            std::string("the ") + name +
                " holds a double quote, which ends every value text it starts early: the mod "
                "fails to load. Write \\\" for a quote.");
      }
      if (endsWithLoneBackslash(*prefix)) {
        add(0, ProblemKind::PrefixBackslash,
            std::string("the ") + name +
                " ends with a backslash, which the engine reads together with the first "
                "character of every text after it: in the game that character is lost or "
                "changed. End the prefix with another character, such as a colour letter.");
      }
      // Prefixes are written as they stand, also with texts as typed.
      const std::string_view whole = *prefix;
      const std::string_view inside =
          endsWithLoneBackslash(whole) ? whole.substr(0, whole.size() - 1) : whole;
      if (const auto sequence = firstDecodedSequence(inside, false)) {
        const std::string which = std::string("the ") + name;
        addPerEngine(0, ProblemKind::PrefixBackslash, [&](const EngineProfile& engine) {
          return std::optional<std::string>(
              which + " holds \"" + std::string(*sequence) +
              "\", which the engine decodes: in the game it " + shownAs(*sequence, engine) +
              " before every text. Prefixes are written as they stand: use a colour code "
              "such as \"\\cj\", and \\\\ only for a backslash to be decoded into one.");
        });
      }
      checkColourCodes(0, *prefix, false, std::string("the ") + name);
    }
  }

  void checkSectionName(std::size_t number) {
    if (settings_.safeIdentifiers) return;
    const std::string_view name = walker_.sectionName();
    if (const auto end = detail::nameEnd(name)) {
      add(number, ProblemKind::CutIdentifier,
          "the section name \"" + std::string(name) + "\" holds " + describe(name[*end]) +
              ", where the engine ends a value list's name: the mod fails to load with a "
              "script error (\"Expected '{'\"). Use only letters, digits and \"_\" in section "
              "names, or turn on safe identifiers.");
    }
  }

  // The colour codes of `text` that a chosen engine does not know, and, in
  // a line, the ones that follow a letter, digit or path character, which
  // are most likely a path's backslash ("mods\changelog.pk3").
  void checkColourCodes(std::size_t number, std::string_view text, bool asTyped,
                        const std::string& where) {
    bool reported = false;
    forEachColourCode(text, asTyped, [&](std::size_t at, std::size_t end) {
      const std::string_view code = text.substr(at, end - at);
      const std::string_view letter = code.substr(2);
      addPerEngine(number, ProblemKind::UnknownColour,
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
      } else {
        colour = std::string(letter.substr(1, letter.size() - 2));
      }
      add(number, ProblemKind::ColourCodeInText,
          "the text holds \"" + std::string(code) + "\" right after \"" +
              std::string(1, text[at - 1]) + "\", which starts a colour: in the game \"" + word +
              "\" shows as \"" + before + after + "\", from \"" + after + "\" on in " + colour +
              (asTyped ? ". Turn off colour codes in texts to show every backslash as typed."
                       : ". Write \\\\ for a backslash, or turn on texts as typed with colour "
                         "codes off."));
    });
  }

  // The characters of `line` that an engine's font draws otherwise, each
  // named once (the first few of them).
  void checkGlyphs(std::size_t number, std::string_view line) {
    constexpr std::size_t kNamed = 4;
    for (std::size_t k = 0; k < classes_.size(); ++k) {
      const DrawClass& drawn = classes_[k];
      if (drawn.font.engine().font != ValueFont::IwadSmallFont) continue;
      auto& known = shownCache_[k];
      std::vector<std::string_view> seen;
      std::string named, shownAs;
      std::size_t more = 0;
      for (std::size_t at = 0; at < line.size();) {
        const std::size_t start = at;
        const char32_t c = nextCodePoint(line, at);
        if (c < 0x80) continue;
        const std::string_view character = line.substr(start, at - start);
        if (std::find(seen.begin(), seen.end(), character) != seen.end()) continue;
        seen.push_back(character);
        auto cached = known.find(character);
        if (cached == known.end()) {
          cached =
              known.emplace(std::string(character), describeShown(character, drawn.font)).first;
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
        named += "\"" + std::string(character) + "\"";
        shownAs += "\"" + std::string(character) + "\" as " + shown;
      }
      if (named.empty()) continue;
      add(number, ProblemKind::GlyphNotInFont,
          "the line holds " + named + (more > 0 ? " and " + std::to_string(more) + " more" : "") +
              ", which " +
              (drawn.font.engine().drawsUtf8 ? std::string("the IWAD's small font lacks")
                                             : std::string("the engine draws byte by byte")) +
              ": in the game it shows " + shownAs +
              ". Keep to ASCII letters, digits and signs for this engine.",
          drawn.engines);
    }
  }

  void checkValueText(std::size_t number, const std::string& prefix, std::string_view line) {
    const bool readerBytes = holdsReaderBytes(line);
    if (readerBytes && line.find('\0') != std::string_view::npos) {
      add(number, ProblemKind::NulInText,
          "the line holds U+0000, where the engine's text ends: in the game the line shows only "
          "what comes before it. Remove the character.");
    }
    if (startsWithDollar(prefix, line, settings_.asTyped)) {
      add(number, ProblemKind::LanguageLookup,
          "the text starts with \"$\", so in the game it is looked up in the string table "
          "(LANGUAGE) instead of shown. Put a prefix or another character before it.",
          lookingUp());
    }
    if (classicFont_ && holdsNonAscii(line)) checkGlyphs(number, line);
    if (readerBytes && !(settings_.asTyped && settings_.noColourCodes)) {
      checkColourCodes(number, line, settings_.asTyped, "the line");
    }
    if (settings_.asTyped) return;  // quotes and backslashes are written to show as typed
    // The prefix's own quotes and final backslash are reported once with the
    // settings; here only the line's, the first of which the prefix's last
    // byte may escape.
    const bool firstEscaped = endsWithLoneBackslash(prefix);
    const char before = prefix.empty() ? '\0' : prefix.back();
    for (std::size_t i = readerBytes ? line.find('"') : std::string_view::npos;
         i != std::string_view::npos; i = line.find('"', i + 1)) {
      if ((i == 0 ? before : line[i - 1]) == '\\') continue;
      const AfterQuote after = readAfterQuote(std::string(line.substr(i + 1)) + "\"}");
      std::string message = "the line holds a double quote, which ends its value text early: ";
      if (!after.loads) {
        message +=
            "the engine's MENUDEF reader rejects what follows it with a script error, "
            "and the mod fails to load.";
      } else {
        message += "in the game the line shows only \"" + std::string(line.substr(0, i)) + "\"";
        for (const std::string& name : after.replaced) {
          message += ", and the value list \"" + name +
                     "\" after the quote replaces the text of the line with that identifier";
        }
        message += ".";
      }
      add(number, ProblemKind::QuoteInText,
          message + " Write \\\" for a quote, or turn on texts as typed.");
      break;
    }
    if (const auto sequence =
            readerBytes ? firstDecodedSequence(line, firstEscaped) : std::nullopt) {
      addPerEngine(number, ProblemKind::BackslashInText, [&](const EngineProfile& engine) {
        return std::optional<std::string>(
            "the text holds \"" + std::string(*sequence) +
            "\", which the engine decodes: in the "
            "game it " +
            shownAs(*sequence, engine) +
            " (\"C:\\Games\" shows as \"C:Games\"). Write \\\\ for a backslash, or turn on "
            "texts as typed.");
      });
    }
    if ((line.empty() ? before : line.back()) == '\\') {
      add(number, ProblemKind::FinalBackslash,
          "the line's value text ends with a backslash, which escapes its closing quote: the "
          "mod fails to load. Remove the backslash, or turn on texts as typed.");
    }
  }

  // Whether every chosen engine has room for the line's text (each row's,
  // when it is wrapped) on every screen. No character takes more than a
  // font's widest advance a byte written, so most lines are known to fit by
  // their length alone.
  void checkWidth(std::size_t number, const std::string& prefix, std::string_view line) {
    const bool section = &prefix == &settings_.prefix1;
    const std::size_t bytes = line.size();
    const bool ascii = !holdsNonAscii(line);
    int lastBound = -1;
    const DrawClass* last = nullptr;
    const bool fitsEverywhere =
        std::all_of(classes_.begin(), classes_.end(), [&](const DrawClass& c) {
          const int around = (section ? c.sectionPrefixUnits : c.itemPrefixUnits) + c.indentUnits;
          const int perByte = ascii ? c.mostPerAsciiByte : c.font.mostUnitsPerByte();
          if (bytes * static_cast<std::size_t>(perByte) + static_cast<std::size_t>(around) <=
              static_cast<std::size_t>(c.fewestRoom)) {
            return true;
          }
          // Classes that differ only in how they draw UTF-8 give ASCII the
          // same bound.
          const bool sameAsLast = ascii && last != nullptr && last->asciiBound != nullptr &&
                                  last->asciiBound == c.asciiBound;
          const int bound = sameAsLast ? lastBound : c.font.unitsBound(line);
          last = &c;
          lastBound = bound;
          return around + bound <= c.fewestRoom;
        });
    if (fitsEverywhere) return;
    const bool colourCodes = !settings_.noColourCodes;
    const auto rows = detail::wrapRows(line, prefix, settings_.asTyped, rooms_, colourCodes);
    for (std::size_t row = 0; row < rows.size(); ++row) {
      std::string written = prefix;
      if (row > 0) written += detail::kContinuationIndent;
      if (settings_.asTyped) {
        written += detail::escapeAsTyped(rows[row], written, removed_, colourCodes);
      } else {
        written += rows[row];
      }
      // What the game draws takes the written text's place: a long line is
      // held only once more (twice when the engines decode it differently).
      detail::scanInPlace(written);
      // What each engine shows, engines that show the same named together.
      std::vector<std::pair<std::string, EngineSet>> cuts;
      for (std::size_t k = 0; k < classes_.size(); ++k) {
        const DrawClass& drawn = classes_[k];
        std::string copy;
        const bool last = k + 1 == classes_.size();
        if (!last) copy = written;
        std::string& shown = last ? written : copy;
        detail::decodeEngineTextInPlace(shown, drawn.font.engine().octalDropsNext);
        std::string here;
        for (std::size_t s = 0; s < settings_.screens.size(); ++s) {
          const TextFit fit = fitInRoom(shown, drawn.font, drawn.rooms[s]);
          if (!fit.cut()) continue;
          here += here.empty() ? std::to_string(fit.shown) + " of " + std::to_string(fit.total) +
                                     " characters on "
                               : ", " + std::to_string(fit.shown) + " on ";
          here += settings_.screens[s].label();
        }
        if (here.empty()) continue;
        const auto same = std::find_if(cuts.begin(), cuts.end(),
                                       [&](const auto& cut) { return cut.first == here; });
        if (same != cuts.end()) {
          same->second = same->second | drawn.engines;
        } else {
          cuts.emplace_back(std::move(here), drawn.engines);
        }
      }
      if (cuts.empty()) continue;
      std::string parts;
      EngineSet cutting;
      for (const auto& [here, engines] : cuts) {
        if (!parts.empty()) parts += "; ";
        parts += here + " in " + describeEngines(engines);
        cutting = cutting | engines;
      }
      std::string message =
          rows.size() > 1 ? "row " + std::to_string(row + 1) + " of the wrapped line: " : "";
      message += "the game cuts the line at the screen's right edge: it shows " + parts +
                 ". Shorten the line, or turn on wrapping of long lines.";
      // The message names the engines itself.
      problems_.push_back({number, ProblemKind::CutAtScreenEdge, std::move(message), cutting});
      return;
    }
  }

  // Two runs of one stem (ignoring case) give the same identifiers where
  // their counters meet: both at 0 when both are sections, or both from 1.
  // Safe identifiers give every later run names of its own.
  void finishRun() {
    if (!run_) {
      flush();
      return;
    }
    const SectionRun& run = *run_;
    auto& seen = stems_[lowerAscii(run.name)];
    const bool usesItems = run.lastCounter >= 1;
    const std::optional<std::size_t>* earlier = nullptr;
    std::string clash;
    if (run.usesZero && seen.zero) {
      earlier = &seen.zero;
      clash = "0";
    } else if (usesItems && seen.items) {
      earlier = &seen.items;
      clash = "1";
    }
    if (earlier != nullptr && !settings_.safeIdentifiers) {
      const std::string identifier = settings_.versionName + run.name + "_" + clash;
      add(run.line, ProblemKind::DuplicateIdentifier,
          "this section's identifiers, from \"" + identifier +
              "\" on, are also those of the section at line " + std::to_string(**earlier) +
              " (the engine compares names without regard to case): in the game the earlier "
              "section's lines show this section's texts. Give one of the two another name, "
              "or turn on safe identifiers.");
    }
    if (run.usesZero && !seen.zero) seen.zero = run.line;
    if (usesItems && !seen.items) seen.items = run.line;
    run_.reset();
    flush();
  }

  // Hands on the problems held back: the settings' and those of the run
  // just ended, whose clash is known only at its end, after its lines'.
  void flush() {
    if (problems_.empty()) return;
    const auto byLine = [](const MenuProblem& a, const MenuProblem& b) { return a.line < b.line; };
    if (!std::is_sorted(problems_.begin(), problems_.end(), byLine)) {
      std::stable_sort(problems_.begin(), problems_.end(), byLine);
    }
    for (MenuProblem& problem : problems_) sink_(std::move(problem));
    problems_.clear();
  }

  struct StemUse {
    std::optional<std::size_t> zero;   // first run that used the counter 0
    std::optional<std::size_t> items;  // first run that used counters from 1
  };

  const ConversionSettings& settings_;
  const ProblemSink& sink_;
  const EngineSet chosen_ = settings_.engines;
  const detail::RemovedPieces removed_ =
      detail::removedPieces(settings_.versionName, settings_.prefix1, settings_.prefix2);
  const std::vector<DrawClass> classes_ = drawClasses(settings_);
  const std::vector<detail::RowRoom> rooms_ = detail::rowRooms(settings_);
  const bool classicFont_ = std::any_of(classes_.begin(), classes_.end(), [](const DrawClass& c) {
    return c.font.engine().font == ValueFont::IwadSmallFont;
  });
  // How each class's font shows a character, as messages say it.
  std::vector<std::map<std::string, std::string, std::less<>>> shownCache_ =
      std::vector<std::map<std::string, std::string, std::less<>>>(classes_.size());
  std::vector<std::pair<EngineSet, std::string>> onEngines_;
  ChangelogWalker walker_;
  std::optional<SectionRun> run_;
  std::unordered_map<std::string, StemUse> stems_;
  std::vector<MenuProblem> problems_;
};

// Whether a value-list line gives its text back as the line holds it.
class GoingBackCheck {
 public:
  GoingBackCheck(const ConversionSettings& settings, const ProblemSink& sink)
      : settings_(settings), sink_(sink), reader_(settings) {}

  void line(std::size_t index, std::string_view line) {
    const bool continuation = settings_.wraps() && detail::isContinuationRow(line);
    // A line that loses just its written pieces gives back what it holds.
    const detail::ReadLine read = reader_.read(line);
    if (read.intact && !continuation) return;
    const std::size_t open = line.find("{0, \"");
    if (!line.starts_with("OptionValue ") || open == std::string_view::npos ||
        !line.ends_with("\"}") || line.size() < open + 7) {
      return;
    }
    std::string_view written = line.substr(open + 5, line.size() - open - 7);
    for (std::string_view prefix :
         {std::string_view(settings_.prefix1), std::string_view(settings_.prefix2)}) {
      if (!prefix.empty() && written.starts_with(prefix)) {
        written.remove_prefix(prefix.size());
        break;
      }
    }
    if (continuation && written.starts_with(detail::kContinuationIndent)) {
      written.remove_prefix(detail::kContinuationIndent.size());
    }
    const std::string expected =
        settings_.asTyped ? detail::unescapeAsTyped(written) : std::string(written);
    const std::string_view comesBack =
        continuation ? detail::continuedText(read.text, settings_.asTyped, unescaped_)
                     : detail::textGoingBack(read.text, settings_.asTyped, unescaped_);
    if (comesBack == expected) return;
    constexpr std::string_view kPieceNames[] = {"\"\\t\"",
                                                "\"OptionValue \"",
                                                "the version name",
                                                "the section prefix",
                                                "the subsection prefix",
                                                "\"\\\"}\""};
    std::string culprits;
    for (std::size_t p = 0; p < std::size(kPieceNames); ++p) {
      const std::string_view piece = removed_.pieces[p];
      if (piece.empty() || written.find(piece) == std::string_view::npos) continue;
      if (!culprits.empty()) culprits += ", ";
      culprits += std::string(kPieceNames[p]);
      if (p >= 2 && p <= 4) culprits += " \"" + std::string(piece) + "\"";
    }
    sink_({index + 1, ProblemKind::TextLostGoingBack,
           "the text \"" + expected + "\" comes back as \"" + std::string(comesBack) + "\"" +
               (culprits.empty() ? std::string()
                                 : ": " + culprits + " is removed wherever it stands") +
               ". Check the line after converting, or pick settings that no text holds."});
  }

 private:
  const ConversionSettings& settings_;
  const ProblemSink& sink_;
  detail::ValueListReader reader_;
  const detail::RemovedPieces removed_ =
      detail::removedPieces(settings_.versionName, settings_.prefix1, settings_.prefix2);
  std::string unescaped_;
};

}  // namespace

void findMenuProblems(const ConversionSettings& settings,
                      std::span<const std::string_view> content_list, const ProblemSink& sink) {
  Checker checker(settings, sink);
  for (std::size_t i = 0; i < content_list.size(); ++i) checker.line(i + 1, content_list[i]);
  checker.finish();
}

std::vector<MenuProblem> findMenuProblems(const ConversionSettings& settings,
                                          std::span<const std::string_view> content_list) {
  std::vector<MenuProblem> problems;
  findMenuProblems(settings, content_list,
                   [&](MenuProblem&& problem) { problems.push_back(std::move(problem)); });
  return problems;
}

std::vector<MenuProblem> findChangelogProblems(const ConversionSettings& settings,
                                               std::span<const std::string_view> content_list) {
  std::vector<MenuProblem> problems;
  findChangelogProblems(settings, content_list,
                        [&](MenuProblem&& problem) { problems.push_back(std::move(problem)); });
  return problems;
}

void findChangelogProblems(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list,
                           const ProblemSink& sink) {
  GoingBackCheck check(settings, sink);
  for (std::size_t i = 0; i < content_list.size(); ++i) check.line(i, content_list[i]);
}

void findChangelogProblems(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list,
                           std::span<const std::size_t> indices, const ProblemSink& sink) {
  GoingBackCheck check(settings, sink);
  for (const std::size_t i : indices) check.line(i, content_list[i]);
}

}  // namespace varnholt
