// The checks the problem search (engine/menu_check.h) runs, one file each
// by what of the engines they know:
//   check_settings.cpp     the settings, once per search
//   check_identifiers.cpp  names the MENUDEF reader cuts, sections that share names
//   check_reader.cpp       what the reader does with a value text: quotes,
//                          backslash sequences, U+0000, a leading "$"
//   check_colours.cpp      colour codes an engine does not know or that a path starts
//   check_glyphs.cpp       characters an engine's font draws otherwise
//   check_widths.cpp       texts the screen's right edge cuts
//   check_going_back.cpp   what the way back to a changelog takes out of a text
// Each reports to a ProblemList, which names the engines that have a problem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/detail/plan.h"
#include "engine/detail/problem_list.h"
#include "engine/detail/swar.h"
#include "engine/detail/value_list.h"

namespace varnholt::detail {

// The settings' own problems, reported once.
void checkSettings(const ConversionPlan& plan, ProblemList& problems);

// --- Identifiers ---

// How a message names the character `c`: "a blank", "\"-\"".
std::string describeCharacter(char c);

// A section name that holds a character where the reader ends a name.
void checkSectionName(const ConversionPlan& plan, std::size_t line, std::string_view name,
                      ProblemList& problems);

// The runs of lines that share an identifier stem (a section, or the lines
// before the first section): two runs of one stem (ignoring case) give the
// same identifiers where their counters meet, both at 0 when both are
// sections, or both from 1. Safe identifiers give every later run names of
// its own.
class SectionRuns {
 public:
  void section(std::size_t line, std::string_view name);
  void item(std::size_t line, std::size_t counter);
  // Reports the run that has ended when it clashes with an earlier one.
  void finishRun(const ConversionPlan& plan, ProblemList& problems);

 private:
  struct Run {
    std::size_t line = 0;  // the section line; for the lines before any section, the first item
    std::string name;
    bool usesZero = false;  // a section line has the counter 0
    std::size_t lastCounter = 0;
  };
  struct StemUse {
    std::optional<std::size_t> zero;   // first run that used the counter 0
    std::optional<std::size_t> items;  // first run that used counters from 1
  };
  std::optional<Run> run_;
  std::unordered_map<std::string, StemUse> stems_;
};

// --- The reader ---

// Whether `text` holds U+0000, a double quote or a backslash, the bytes the
// reader treats apart in a text; most lines hold none. Inline, as it runs
// on every line.
inline bool holdsReaderBytes(std::string_view text) {
  std::size_t at = 0;
  for (; text.size() - at >= 8; at += 8) {
    const std::uint64_t word = wordAt(text.data() + at);
    if ((bytesEqual(word, 0) | bytesEqual(word, '"') | bytesEqual(word, '\\')) != 0) return true;
  }
  for (; at < text.size(); ++at) {
    if (text[at] == '\0' || text[at] == '"' || text[at] == '\\') return true;
  }
  return false;
}
// Whether the quoted string `text` holds a quote that is not escaped.
bool hasBareQuote(std::string_view text);
// Whether `text` ends with an odd run of backslashes, whose last one escapes
// whatever follows.
bool endsWithLoneBackslash(std::string_view text);
// The first backslash sequence in `text` that the engine decodes into
// something other than what was typed, skipping \c colour codes and \" (and,
// with `firstEscaped`, the first character, which a prefix's final backslash
// escapes). A final backslash is reported apart.
std::optional<std::string_view> firstDecodedSequence(std::string_view text, bool firstEscaped);
// The engines of `chosen` that look up a text starting with "$" in the
// string table.
EngineSet enginesLookingUp(EngineSet chosen);
// What a backslash sequence (starting with the backslash) shows in the game
// in `engine`, for a message: "shows as one backslash".
std::string shownAs(std::string_view sequence, const EngineProfile& engine);

// What the reader does with a line's value text.
class ReaderCheck {
 public:
  explicit ReaderCheck(const ConversionPlan& plan);
  // U+0000 in a line, and a text the game looks up in the string table.
  void nulAndLookup(std::size_t line, const LineWriting& writing, std::string_view text,
                    bool readerBytes, ProblemList& problems) const;
  // Quotes and backslash sequences of a line written as it stands.
  void quotesAndBackslashes(std::size_t line, const LineWriting& writing, std::string_view text,
                            bool readerBytes, ProblemList& problems) const;

 private:
  // How the texts after a prefix start, where the prefix alone decides it.
  struct Lead {
    bool decided = false;
    bool dollar = false;
  };
  const ConversionPlan& plan_;
  Lead section_, item_;
};

// --- Colours ---

// The colour codes of `text` that a chosen engine does not know, and, in a
// line (`line` not 0), the first one that follows a letter, digit or path
// character, which is most likely a path's backslash ("mods\changelog.pk3").
// `where` names the text in messages ("the line", "the section prefix").
void checkColourCodes(std::size_t line, std::string_view text, bool asTyped,
                      const std::string& where, ProblemList& problems);

// --- Glyphs ---

inline bool holdsNonAscii(std::string_view text) {
  std::size_t at = 0;
  for (; text.size() - at >= 8; at += 8) {
    if ((wordAt(text.data() + at) & 0x8080808080808080ull) != 0) return true;
  }
  for (; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0x80) != 0) return true;
  }
  return false;
}

// The characters of a line that a classic engine's font shows otherwise
// than typed (or as their capital), each named once (the first few of
// them), per way the chosen engines draw.
class GlyphCheck {
 public:
  explicit GlyphCheck(const ConversionPlan& plan);
  // Whether the line may hold such a character: one outside ASCII, or an
  // ASCII one that a chosen engine's font lacks ("~" in Freedoom's).
  bool mayHold(std::string_view text) const;
  void check(std::size_t line, std::string_view text, ProblemList& problems);

 private:
  struct Class {
    const DrawClass* drawn;
    // How its font shows a character, as messages say it.
    std::map<std::string, std::string, std::less<>> shown;
  };
  std::vector<Class> classes_;
  std::string oddAscii_;  // of every class
};

// --- Widths ---

// Whether every chosen engine has room for a line's text (each row's, when
// it is wrapped) on every screen; a line cut somewhere is reported once,
// naming where and how much shows.
class WidthCheck {
 public:
  explicit WidthCheck(const ConversionPlan& plan) : plan_(plan) {}
  void check(std::size_t line, const LineWriting& writing, std::string_view text,
             ProblemList& problems) const;

 private:
  void checkRows(std::size_t line, const LineWriting& writing,
                 std::span<const std::string_view> rows, ProblemList& problems) const;
  // A continuation row that starts with a dash; `rows` the line's, or empty
  // when they are not worked out yet.
  void checkRowStarts(std::size_t line, const LineWriting& writing, std::string_view text,
                      std::span<const std::string_view> rows, ProblemList& problems) const;

  const ConversionPlan& plan_;
};

// The menu's frame rows, centred, cut at both ends on a chosen screen in a
// chosen engine; reported once.
void checkFrame(const ConversionPlan& plan, ProblemList& problems);

// --- The way back ---

// Whether a value-list line gives its text back as the line holds it.
class GoingBackCheck {
 public:
  GoingBackCheck(const ConversionPlan& plan, const ProblemSink& sink)
      : plan_(plan), sink_(sink), reader_(plan) {}
  void line(std::size_t index, std::string_view line);

 private:
  const ConversionPlan& plan_;
  const ProblemSink& sink_;
  ValueListReader reader_;
  std::string unescaped_;
};

}  // namespace varnholt::detail
