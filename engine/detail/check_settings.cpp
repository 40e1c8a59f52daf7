// The settings' own problems: a version name, a console variable or a
// prefix that the engines read otherwise than meant, reported once.
#include <optional>
#include <utility>

#include "engine/detail/checks.h"
#include "engine/mod_files.h"

namespace varnholt::detail {

void checkSettings(const ConversionPlan& plan, ProblemList& problems) {
  const std::string& version = plan.versionName();
  if (const auto end = nameEnd(version); end && !plan.safeIdentifiers()) {
    problems.add(
        0, ProblemKind::CutIdentifier,
        "the version name \"" + version + "\" holds " + describeCharacter(version[*end]) +
            ", where the engine ends a value list's name: the mod fails to load with a "
            "script error (\"Expected '{'\"). Use only letters, digits and \"_\" in it, or "
            "turn on safe identifiers.",
        Effect{true, Mend::SafeIdentifiers});
  }
  if (hasBareQuote(version)) {
    problems.add(
        0, ProblemKind::QuoteInText,
        "the version name holds a double quote, which ends the menu's name and title early: "
        "the mod fails to load. Remove the quote from the version name.",
        Effect{true, Mend::None});
  }
  // Only the chosen engines that look up texts starting with "$" get this problem.
  if (version.starts_with('$')) {
    problems.add(0, ProblemKind::LanguageLookup,
                 "the version name starts with \"$\", so in the game the menu's title \"" +
                     version +
                     " Changelog\" is looked up in the string table (LANGUAGE) instead of shown. "
                     "Start the version name with another character.",
                 enginesLookingUp(problems.chosen()));
  }
  const std::string& cvar = plan.cvar();
  // At most one console-variable problem is reported, checked in this order: empty, then a quote
  // or final backslash, then what CVARINFO rejects. The emptiness test comes first so that
  // cvar.back() always has a character to read.
  if (cvar.empty()) {
    problems.add(
        0, ProblemKind::BadCvar,
        "the dummy console variable is empty, so the menu's entries name no variable and the "
        "engine shows no text for them. Give it a name, such as \"mod_menudef_changelog\".");
  } else if (hasBareQuote(cvar) || cvar.back() == '\\') {
    problems.add(0, ProblemKind::BadCvar,
                 "the dummy console variable \"" + cvar +
                     "\" holds a double quote or ends with a backslash, which ends its string "
                     "wrongly: the mod fails to load. Use only letters, digits and \"_\" in it.",
                 Effect{true, Mend::None});
  } else if (const auto why = cvarinfoProblem(cvar)) {
    problems.add(0, ProblemKind::BadCvar,
                 "CVARINFO cannot define the dummy console variable \"" + cvar + "\" (" + *why +
                     "), and without a definition every entry shows \"Unknown\" in the game. Use a "
                     "name of letters, digits and \"_\" that starts with a letter.");
  }
  // Runs the same checks for the section prefix and then for the subsection prefix, using each
  // one's name in its messages.
  for (const auto& [name, prefix] : {std::pair{"section prefix", &plan.section().prefix},
                                     std::pair{"subsection prefix", &plan.item().prefix}}) {
    if (hasBareQuote(*prefix)) {
      problems.add(
          0, ProblemKind::QuoteInText,
          std::string("the ") + name +
              " holds a double quote, which ends every value text it starts early: the mod "
              "fails to load. Write \\\" for a quote.",
          Effect{true, Mend::None});
    }
    // Only an odd run of final backslashes counts: a prefix ending in two backslashes is not
    // reported, while one ending in three is.
    if (endsWithLoneBackslash(*prefix)) {
      problems.add(0, ProblemKind::PrefixBackslash,
                   std::string("the ") + name +
                       " ends with a backslash, which the engine reads together with the first "
                       "character of every text after it: in the game that character is lost or "
                       "changed. End the prefix with another character, such as a colour letter.");
    }
    // Prefixes are written as they stand, also with texts as typed.
    const std::string_view whole = *prefix;
    // The final lone backslash, already reported just above, is dropped before looking for decoded
    // sequences.
    const std::string_view inside =
        endsWithLoneBackslash(whole) ? whole.substr(0, whole.size() - 1) : whole;
    // Nothing comes before a prefix that could escape its first byte, hence false.
    if (const auto sequence = firstDecodedSequence(inside, false)) {
      const std::string which = std::string("the ") + name;
      // Reported per engine, because how an octal sequence shows depends on whether the engine
      // drops the character after it.
      problems.addPerEngine(0, ProblemKind::PrefixBackslash, [&](const EngineProfile& engine) {
        return std::optional<std::string>(
            which + " holds \"" + std::string(*sequence) +
            "\", which the engine decodes: in the game it " + shownAs(*sequence, engine) +
            " before every text. Prefixes are written as they stand: use a colour code "
            "such as \"\\cj\", and \\\\ only for a backslash to be decoded into one.");
      });
    }
    // With number 0, checkColourCodes reports only colour codes an engine does not know, and never
    // a colour started by a path's backslash.
    checkColourCodes(0, *prefix, false, std::string("the ") + name, problems);
  }
}
}  // namespace varnholt::detail
