// What the engines' MENUDEF reader would reject or misread in the text that
// changelogToMenu writes, found without writing it, and what the conversion
// back to a changelog would take out of the entries' texts. The conversions
// themselves write everything as the rules say; this only reports.
//
// The reader's rules are those in engine/detail/menudef_text.h: where an
// unquoted name (a value list's identifier) ends, that only \" escapes a quote
// in a quoted string, how a value text is decoded. Names are compared without
// regard to ASCII case, and a second value list of the same name replaces the
// first. Where the chosen engines differ (engine/engine_profile.h), a
// problem that only some of them have names them ("on Zandronum and ZDoom:
// ..."); the width check names the engines and screens that cut a line.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_model.h"

namespace varnholt {

enum class ProblemKind {
  CutIdentifier,        // the version name or a section name holds a name-ending character
  QuoteInText,          // a bare double quote in a value text, the title or the menu name
  FinalBackslash,       // a value text that ends with a backslash
  BackslashInText,      // a backslash sequence the engine decodes (anything but \c and \")
  NulInText,            // U+0000 in a line, where the engine's text ends
  LanguageLookup,       // a text or the title starts with "$"
  PrefixBackslash,      // a prefix ends with a backslash, which escapes what follows it
  DuplicateIdentifier,  // two sections give the same identifiers (ignoring case)
  BadCvar,              // the console variable breaks its string or CVARINFO cannot define it
  TextLostGoingBack,    // going back to a changelog, part of an entry's text is removed
  CutAtScreenEdge,      // a text passes the screen's right edge in a chosen engine
  ColourCodeInText,     // a \c after a letter, digit or path character starts a colour
  UnknownColour,        // a colour code a chosen engine does not know
  GlyphNotInFont,       // a character the engine's font draws otherwise
  ModConflict,          // the mod's own lumps clash with the files written into it
  MarkdownLeftOut,      // what a Markdown changelog holds that the game cannot show
  FrameCut,             // the menu's frame passes the screen's edges in a chosen engine
  RowReadsAsItem,       // a wrapped line's continuation row starts with a dash
};

// The form's option that, turned on, takes a problem away.
enum class Mend {
  None,
  SafeIdentifiers,  // ConversionSettings::safeIdentifiers
  AsTyped,          // ConversionSettings::asTyped
};

struct MenuProblem {
  std::size_t line;  // counted from 1; 0 when the settings are at fault, not a line
  ProblemKind kind;
  std::string message;  // what happens in the game, and how to fix it
  // The chosen engines that have it (every engine for a problem that does
  // not depend on the engine), so that one search serves each engine's view.
  EngineSet engines = EngineSet::all();
  // Whether those engines stop at start on it with a script error, so that
  // the mod does not load at all.
  bool stopsGame = false;
  Mend mend = Mend::None;
};

// The problems of the MENUDEF that changelogToMenu(settings, content_list)
// writes, settings first, then by line. A settings problem is reported once,
// not for every line it touches. What the settings' safeIdentifiers and
// asTyped resolve is not reported.
std::vector<MenuProblem> findMenuProblems(const ConversionSettings& settings,
                                          std::span<const std::string_view> content_list);

// Receives problems one by one, in the order the lists above hold them.
using ProblemSink = std::function<void(MenuProblem&&)>;

// The same problems handed to `sink` as they are found (a section's as soon
// as it ends), so that a caller need not hold them all.
void findMenuProblems(const ConversionSettings& settings,
                      std::span<const std::string_view> content_list, const ProblemSink& sink);

// The lines whose entry text menuToChangelog(settings, content_list) does not
// give back as the value list holds it (after its prefix, and unescaped with
// asTyped): a version name, a prefix, "\t" or "\"}" inside the text is
// removed with the others. Lines that are not value lists are not reported.
std::vector<MenuProblem> findChangelogProblems(const ConversionSettings& settings,
                                               std::span<const std::string_view> content_list);
void findChangelogProblems(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list, const ProblemSink& sink);

// The same check of only the lines at `indices` (in rising order), for a
// caller that was told by the conversion which lines are doubtful.
void findChangelogProblems(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list,
                           std::span<const std::size_t> indices, const ProblemSink& sink);

}  // namespace varnholt
