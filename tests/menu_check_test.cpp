/*
 * Checks findMenuProblems, which reads the notation's content lines together with the conversion
 * settings and returns problems in line order. Each problem has a line (0 for a problem of the
 * settings), a kind, a message, whether the game stops on it, and the option that mends it. It
 * also checks findChangelogProblems, which looks at value lists converted back into the notation.
 * The helpers split a text into lines, compare only lines and kinds, and print what was found on a
 * mismatch. The last test ties streamMenuToChangelog to findChangelogProblems through the lines
 * the conversion doubts.
 */
#include "engine/menu_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/menu_to_changelog.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

using test::joined;

std::vector<MenuProblem> problemsOf(const ConversionSettings& settings, const std::string& text) {
  return findMenuProblems(settings, splitContentLines(text));
}

// Only a line and a kind are expected here; messages are checked by the tests that look into them.
struct Expected {
  std::size_t line;
  ProblemKind kind;
};

// Lets std::equal match an Expected against a MenuProblem directly, ignoring the message, the stop
// flag and the mend.
bool operator==(const Expected& a, const MenuProblem& b) {
  return a.line == b.line && a.kind == b.kind;
}

// Gives failure output readable names; "?" is returned only for a value that no case covers.
std::string kindName(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::CutIdentifier:
      return "CutIdentifier";
    case ProblemKind::QuoteInText:
      return "QuoteInText";
    case ProblemKind::FinalBackslash:
      return "FinalBackslash";
    case ProblemKind::DuplicateIdentifier:
      return "DuplicateIdentifier";
    case ProblemKind::BadCvar:
      return "BadCvar";
    case ProblemKind::BackslashInText:
      return "BackslashInText";
    case ProblemKind::NulInText:
      return "NulInText";
    case ProblemKind::LanguageLookup:
      return "LanguageLookup";
    case ProblemKind::PrefixBackslash:
      return "PrefixBackslash";
    case ProblemKind::TextLostGoingBack:
      return "TextLostGoingBack";
    case ProblemKind::CutAtScreenEdge:
      return "CutAtScreenEdge";
    case ProblemKind::ColourCodeInText:
      return "ColourCodeInText";
    case ProblemKind::UnknownColour:
      return "UnknownColour";
    case ProblemKind::GlyphNotInFont:
      return "GlyphNotInFont";
    case ProblemKind::ModConflict:
      return "ModConflict";
    case ProblemKind::MarkdownLeftOut:
      return "MarkdownLeftOut";
    case ProblemKind::FrameCut:
      return "FrameCut";
    case ProblemKind::RowReadsAsItem:
      return "RowReadsAsItem";
  }
  return "?";
}

std::string listed(const std::vector<MenuProblem>& problems) {
  std::string text;
  for (const auto& p : problems) text += std::to_string(p.line) + " " + kindName(p.kind) + "; ";
  return text;
}

// The problems' lines and kinds, in order, against what is expected; on a
// mismatch the message lists what was found.
testing::AssertionResult sameProblems(const std::vector<Expected>& expected,
                                      const std::vector<MenuProblem>& problems) {
  // The four-iterator std::equal fails on a different count as well as a different order, so an
  // extra, missing or reordered problem is a mismatch.
  if (std::equal(expected.begin(), expected.end(), problems.begin(), problems.end())) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "found: " << listed(problems);
}

struct CheckCase {
  const char* name;
  std::string changelog;
  std::vector<Expected> problems;
};

// These cases run under default settings. The third "=" of "===A" stays in the name and cuts it.
// Items before any section clash with the items of a nameless "==" section, but a bare "==" with
// no items after it does not. DEL, an apostrophe and non-ASCII letters stay in a name without
// cutting it.
const CheckCase kLineCases[] = {
    {"colour codes, non-ASCII names and underscores are fine",
     joined({"==Neue_Karten", "-\\cdgreen\\c- text", "==\u00c9t\u00e9_2", "-caf\u00e9", "==My_A",
             "-x"}),
     {}},
    {"a blank in a section name cuts the identifier",
     joined({"==General", "-a", "==New Maps", "-b"}),
     {{3, ProblemKind::CutIdentifier}}},
    {"dots and dashes cut too",
     joined({"==v1.2", "==Co-op"}),
     {{1, ProblemKind::CutIdentifier}, {2, ProblemKind::CutIdentifier}}},
    {"an odd equals sign stays in the name and cuts", "===A", {{1, ProblemKind::CutIdentifier}}},
    {"a quote in an item", joined({"==A", "-the \"Hard\" skill"}), {{2, ProblemKind::QuoteInText}}},
    {"an escaped quote is fine", joined({"==A", "-the \\\"Hard\\\" skill"}), {}},
    {"a final backslash escapes the closing quote",
     joined({"==A", "-path\\"}),
     {{2, ProblemKind::FinalBackslash}}},
    {"two sections of one name",
     joined({"==A", "-x", "", "==A", "-y"}),
     {{4, ProblemKind::DuplicateIdentifier}}},
    {"names that differ only in case",
     joined({"==Maps", "==MAPS"}),
     {{2, ProblemKind::DuplicateIdentifier}}},
    {"each clashing section once",
     joined({"==A", "-1", "-2", "==A", "-3", "-4", "==a"}),
     {{4, ProblemKind::DuplicateIdentifier}, {7, ProblemKind::DuplicateIdentifier}}},
    {"items before any section clash with an unnamed section's items",
     joined({"-x", "==", "-y"}),
     {{2, ProblemKind::DuplicateIdentifier}}},
    {"an unnamed section line alone does not meet items from 1", joined({"-x", "=="}), {}},
    {"DEL, an apostrophe and non-ASCII stay in a name",
     joined({"==Del\x7f", "==O'Brien", "==\u00dcber"}),
     {}},
    {"a backslash the engine decodes",
     joined({"==A", "-C:\\Games\\Doom"}),
     {{2, ProblemKind::BackslashInText}}},
    {"a doubled backslash shows as one",
     joined({"==A", "-\\\\server"}),
     {{2, ProblemKind::BackslashInText}}},
    {"a typed \\n starts a new line",
     joined({"==A", "-one\\ntwo"}),
     {{2, ProblemKind::BackslashInText}}},
    {"colour codes and escaped quotes are not decoded wrongly",
     joined({"==A", "-\\cdgreen\\c- and \\\"quoted\\\""}),
     {}},
    {"U+0000 ends the text",
     joined({"==A", std::string("-a\0b", 4)}),
     {{2, ProblemKind::NulInText}}},
    {"a quote that closes the list early and defines another",
     joined({"==A", "-x\"} OptionValue v1aA_0{0, \"y"}),
     {{2, ProblemKind::QuoteInText}}},
    {"problems come in line order",
     joined({"==A", "-\"q\"", "==A"}),
     {{2, ProblemKind::QuoteInText}, {3, ProblemKind::DuplicateIdentifier}}},
};

// Beyond lines and kinds, each message has to tell the outcome in the engine: either that the mod
// fails to load or what shows in the game.
TEST(FindMenuProblems, ReportsLineProblems) {
  for (const auto& c : kLineCases) {
    SCOPED_TRACE(c.name);
    const auto problems = problemsOf(ConversionSettings{}, c.changelog);
    EXPECT_TRUE(sameProblems(c.problems, problems));
    // Every message says what happens when the engine reads the menu.
    for (const auto& problem : problems) {
      EXPECT_TRUE(problem.message.find("the mod fails to load") != std::string::npos ||
                  problem.message.find("in the game") != std::string::npos)
          << problem.message;
    }
  }
}

// What the warnings say must match what the engine does with the line: for
// a quote, whether the file is rejected or a text cut or replaced; for a
// backslash, what the player sees.
TEST(FindMenuProblems, MessagesSayWhatHappens) {
  struct Case {
    const char* line;
    ProblemKind kind;
    const char* says;
  };
  constexpr auto kQuote = ProblemKind::QuoteInText;
  constexpr auto kBackslash = ProblemKind::BackslashInText;
  // With a stray quote, the outcome depends on what follows it. A trailing comment after "\"}"
  // leaves the game showing only "-cut". A complete "OptionValue v1aA_0" definition after the
  // quote replaces the text, while anything past its closing brace is rejected. The backslash
  // cases say what each decoded escape shows, and "\xg" ends the text.
  const Case cases[] = {
      {"-the \"Hard\" skill", kQuote, "rejects what follows it with a script error"},
      {"-cut\"}", kQuote, "rejects what follows it"},
      {"-cut\"} // the rest is a comment", kQuote, "in the game the line shows only \"-cut\"."},
      {"-x\"} OptionValue v1aA_0{0, \"y", kQuote,
       "the value list \"v1aA_0\" after the quote replaces the text"},
      {"-x\"} OptionValue v1aA_0{0, \"y\"} z", kQuote, "rejects what follows it"},
      {"-C:\\Games", kBackslash,
       "\"\\G\", which the engine decodes: in the game it shows as \"G\""},
      {"-\\\\nas", kBackslash,
       "\"\\\\\", which the engine decodes: in the game it shows as one backslash"},
      {"-a\\nb", kBackslash, "starts a new line"},
      {"-a\\tb", kBackslash, "shows as a tab"},
      {"-\\x41", kBackslash, "\"\\x41\", which the engine decodes: in the game it shows as \"A\""},
      {"-\\xg", kBackslash, "ends the text there"},
      {"-\\101", kBackslash, "shows as \"A\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto problems = problemsOf({}, joined({"==A", c.line}));
    ASSERT_EQ(problems.size(), 1u) << listed(problems);
    EXPECT_EQ(problems[0].kind, c.kind);
    EXPECT_NE(problems[0].message.find(c.says), std::string::npos) << problems[0].message;
  }
}

// Each output option resolves its own warnings and no others.
TEST(FindMenuProblems, OptionsResolveWhatTheyFix) {
  const std::string changelog = joined({"==New Maps", "-C:\\Games", "-the \"Hard\" skill", "-end\\",
                                        std::string("-nul\0", 5), "==New Maps"});
  ConversionSettings safe;
  safe.safeIdentifiers = true;
  ConversionSettings typed;
  typed.asTyped = true;
  ConversionSettings both = safe;
  both.asTyped = true;
  const std::vector<Expected> plainProblems = {
      {1, ProblemKind::CutIdentifier},      {2, ProblemKind::BackslashInText},
      {3, ProblemKind::QuoteInText},        {4, ProblemKind::FinalBackslash},
      {5, ProblemKind::NulInText},          {6, ProblemKind::CutIdentifier},
      {6, ProblemKind::DuplicateIdentifier}};
  struct Case {
    const char* name;
    ConversionSettings settings;
    std::vector<Expected> problems;
  };
  // Safe identifiers take away the cut and duplicate warnings, texts as typed take away the quote
  // and both backslash warnings, and the NUL stays whatever is set.
  const Case cases[] = {
      {"neither", {}, plainProblems},
      {"safe identifiers (a repeated section gets names of its own)",
       safe,
       {{2, ProblemKind::BackslashInText},
        {3, ProblemKind::QuoteInText},
        {4, ProblemKind::FinalBackslash},
        {5, ProblemKind::NulInText}}},
      {"as typed",
       typed,
       {{1, ProblemKind::CutIdentifier},
        {5, ProblemKind::NulInText},
        {6, ProblemKind::CutIdentifier},
        {6, ProblemKind::DuplicateIdentifier}}},
      {"both", both, {{5, ProblemKind::NulInText}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problems = problemsOf(c.settings, changelog);
    EXPECT_TRUE(sameProblems(c.problems, problems));
  }
}

// Colour codes off is a way of writing texts as typed: without it a typed
// \c still starts a colour, and is checked.
// Each problem says whether the game stops at start on it and which option
// mends it, for the form to offer.
TEST(FindMenuProblems, ProblemsNameTheirEffectAndMend) {
  struct Case {
    const char* changelog;
    std::string cvar;
    ProblemKind kind;
    bool stops;
    Mend mend;
  };
  // An empty cvar is a BadCvar that lets the game start, while a cvar with a quote stops it, and
  // neither has an option that mends it. A clash between "A" and "a" does not stop the game.
  const Case cases[] = {
      {"==New Maps\n-x", "c", ProblemKind::CutIdentifier, true, Mend::SafeIdentifiers},
      {"==A\n-x\n==a\n-y", "c", ProblemKind::DuplicateIdentifier, false, Mend::SafeIdentifiers},
      {"==A\n-Said \"hi", "c", ProblemKind::QuoteInText, true, Mend::AsTyped},
      {"==A\n-C:\\Games", "c", ProblemKind::BackslashInText, false, Mend::AsTyped},
      {"==A\n-ends \\", "c", ProblemKind::FinalBackslash, true, Mend::AsTyped},
      {"==A\n-x", "c\"d", ProblemKind::BadCvar, true, Mend::None},
      {"==A\n-x", "", ProblemKind::BadCvar, false, Mend::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changelog);
    ConversionSettings settings;
    settings.cvar = c.cvar;
    const auto problems = problemsOf(settings, c.changelog);
    const auto found = std::find_if(problems.begin(), problems.end(),
                                    [&](const MenuProblem& p) { return p.kind == c.kind; });
    ASSERT_NE(found, problems.end());
    EXPECT_EQ(found->stopsGame, c.stops);
    EXPECT_EQ(found->mend, c.mend);
  }
}

// Only Zandronum is targeted, on a screen where the frame shows whole, so no other warnings join
// in. With colour codes off but texts not as typed, "\cz" still starts a colour and is reported as
// unknown. Once texts are as typed, nothing is reported.
TEST(FindMenuProblems, ColourCodesAreOffOnlyForTextsAsTyped) {
  ConversionSettings settings;
  settings.engines = EngineSet(Engine::Zandronum);
  settings.screens = {{1920, 1080}};  // where the frame shows whole
  settings.noColourCodes = true;
  const std::string changelog = joined({"==A", "-\\czred"});
  EXPECT_TRUE(sameProblems({{2, ProblemKind::UnknownColour}}, problemsOf(settings, changelog)));
  settings.asTyped = true;
  EXPECT_TRUE(sameProblems({}, problemsOf(settings, changelog)));
}

// The sample in the test data must raise no problem under default settings.
TEST(FindMenuProblems, TheSampleIsClean) {
  EXPECT_TRUE(problemsOf({}, test::testData("sample_changelog.txt")).empty());
}

TEST(FindMenuProblems, ReportsSettingsOnce) {
  struct Case {
    const char* name;
    ConversionSettings settings;
    std::vector<Expected> problems;
  };
  const Case cases[] = {
      {"defaults", {}, {}},
      {"version name with a blank",
       {"v 1", "cv", "\\cg", "\\cj"},
       {{0, ProblemKind::CutIdentifier}}},
      {"version name with a quote",
       {"v\"1", "cv", "", ""},
       {{0, ProblemKind::CutIdentifier}, {0, ProblemKind::QuoteInText}}},
      {"empty cvar", {"v1a", "", "\\cg", "\\cj"}, {{0, ProblemKind::BadCvar}}},
      {"cvar with a quote", {"v1a", "my\"var", "\\cg", "\\cj"}, {{0, ProblemKind::BadCvar}}},
      {"prefix with a quote", {"v1a", "cv", "\"", "\\cj"}, {{0, ProblemKind::QuoteInText}}},
      {"empty version name and prefixes are fine", {"", "cv", "", ""}, {}},
      {"a cvar CVARINFO cannot define",
       {"v1a", "2fast", "\\cg", "\\cj"},
       {{0, ProblemKind::BadCvar}}},
      {"a keyword as cvar", {"v1a", "Int", "\\cg", "\\cj"}, {{0, ProblemKind::BadCvar}}},
      {"name and out are identifiers to CVARINFO", {"v1a", "out", "\\cg", "\\cj"}, {}},
      {"a cvar outside ASCII", {"v1a", "\u00fcber", "\\cg", "\\cj"}, {{0, ProblemKind::BadCvar}}},
      {"a prefix ending with a backslash",
       {"v1a", "cv", "\\cg", "x\\"},
       {{0, ProblemKind::PrefixBackslash}}},
      {"a doubled backslash in a prefix shows as one",
       {"v1a", "cv", "\\\\", "\\cj"},
       {{0, ProblemKind::PrefixBackslash}}},
      {"a version name starting with $",
       {"$v", "cv", "\\cg", "\\cj"},
       {{0, ProblemKind::CutIdentifier}, {0, ProblemKind::LanguageLookup}}},
  };
  // Five lines in two sections, so a problem raised per line or per section would show up more
  // than once.
  const std::string changelog = joined({"==A", "-one", "-two", "==B", "-three"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problems = problemsOf(c.settings, changelog);
    EXPECT_TRUE(sameProblems(c.problems, problems));
  }
}

TEST(FindMenuProblems, MessagesNameBothLinesAndTheFix) {
  const auto problems = problemsOf({}, joined({"==A", "-x", "==New Maps", "==A"}));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].message,
            "the section name \"New Maps\" holds a blank, where the engine ends a value list's "
            "name: the mod fails to load with a script error (\"Expected '{'\"). Use only "
            "letters, digits and \"_\" in section names, or turn on safe identifiers.");
  EXPECT_EQ(problems[1].line, 4u);
  EXPECT_NE(problems[1].message.find("\"v1aA_0\""), std::string::npos);
  EXPECT_NE(problems[1].message.find("at line 1 "), std::string::npos);
}

TEST(FindMenuProblems, PrefixEndingInBackslashEscapesALeadingQuote) {
  ConversionSettings settings;
  settings.prefix2 = "\\";
  // "\" + "\"x" reads as an escaped quote, then x: the prefix is reported
  // once, and the quote is no problem of the line.
  const std::vector<Expected> prefixOnly = {{0, ProblemKind::PrefixBackslash}};
  for (const char* line : {"\"x", "x"}) {
    const auto problems = problemsOf(settings, joined({"==A", line}));
    EXPECT_TRUE(sameProblems(prefixOnly, problems)) << line;
  }
  EXPECT_EQ(problemsOf(settings, joined({"==A", "x\\"})).at(1).kind, ProblemKind::FinalBackslash);
}

TEST(FindMenuProblems, TextsStartingWithADollarAreLookedUp) {
  ConversionSettings bare;
  // Both prefixes are emptied so that a line's text starts the value. "\x24HELLO" gives two
  // problems: the decoded escape and the "$" it becomes. In "a$" the "$" is past the first
  // character, so nothing is looked up.
  bare.prefix1 = bare.prefix2 = "";
  EXPECT_EQ(problemsOf(bare, joined({"==A", "$HELLO"})).at(0).kind, ProblemKind::LanguageLookup);
  EXPECT_EQ(problemsOf(bare, joined({"==A", "\\x24HELLO"})).size(), 2u);  // decoded, and a $
  EXPECT_TRUE(problemsOf({}, joined({"==A", "$HELLO"})).empty());         // after the colour prefix
  EXPECT_TRUE(problemsOf(bare, joined({"==A", "a$"})).empty());

  // The text's first character comes from the prefix, or from an escape
  // that the prefix starts and the line ends.
  const struct {
    const char* prefix;
    const char* line;
    bool asTyped;
    bool lookedUp;
  } cases[] = {
      {"$", "x", false, true},     {"\\$", "x", false, true}, {"\\x2", "4x", false, true},
      {"\\04", "4x", false, true}, {"\\", "$x", false, true}, {"\\cg\\x24", "x", false, false},
      {"\\x2", "4x", true, false}, {"", "$x", true, true},    {"\\cg", "$x", true, false},
      {"ab", "$x", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " + " + c.line);
    ConversionSettings settings;
    settings.prefix2 = c.prefix;
    settings.asTyped = c.asTyped;
    bool lookedUp = false;
    for (const MenuProblem& p : problemsOf(settings, joined({"==A", c.line}))) {
      lookedUp = lookedUp || (p.kind == ProblemKind::LanguageLookup && p.line == 2);
    }
    EXPECT_EQ(lookedUp, c.lookedUp);
  }
}

// Going back, the removals take text out of an entry; with texts written as
// typed, nothing is lost.
TEST(FindChangelogProblems, ReportsTextTheWayBackRemoves) {
  struct Case {
    const char* name;
    std::string valueList;
    bool reported;
  };
  // A value list's text is reported when the way back would strip something from it: the version
  // name, a colour prefix, or a backslash escape such as "\t". Option lines and empty lines are
  // not value lists and raise nothing.
  const Case cases[] = {
      {"a clean value list", "OptionValue v1aA_1{0, \"\\cj-fixed a crash\"}", false},
      {"the version name in the text", "OptionValue v1aA_1{0, \"\\cj-fixed v1a crash\"}", true},
      {"a prefix in the text", "OptionValue v1aA_1{0, \"\\cj-red \\cgword\"}", true},
      {"backslash t in the text", "OptionValue v1aA_1{0, \"\\cj-C:\\temp\"}", true},
      {"not a value list", "Option \"\", \"cv\", \"v1aA_1\"", false},
      {"an empty line", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problems = findChangelogProblems({}, splitContentLines(c.valueList));
    EXPECT_EQ(problems.size(), c.reported ? 1u : 0u) << listed(problems);
    for (const auto& p : problems) EXPECT_EQ(p.kind, ProblemKind::TextLostGoingBack);
  }
  const auto problems = findChangelogProblems(
      {}, splitContentLines("OptionValue v1aA_1{0, \"\\cj-fixed v1a crash\"}"));
  ASSERT_EQ(problems.size(), 1u);
  // Removing "v1a" leaves the blanks on both sides of it, so the text comes back with two blanks
  // between "fixed" and "crash".
  EXPECT_EQ(problems[0].message,
            "the text \"-fixed v1a crash\" comes back as \"-fixed  crash\": the version name "
            "\"v1a\" is removed wherever it stands. Check the line after converting, or pick "
            "settings that no text holds.");
}

// The conversion names the lines it doubts; checking only those finds every
// problem that checking all of them finds.
TEST(FindChangelogProblems, TheDoubtfulLinesHoldEveryProblem) {
  ConversionSettings wrapping;
  wrapping.wrapRoom = 200;
  // Three texts lose something: "v1a" in the second line, "\cg" inside the wrapped row "_w1", and
  // "\t" in the last line. The first line, the Option line and "-clean" lose nothing. Each runs
  // both with and without wrapping.
  const std::string valueLists = joined({
      "OptionValue v1aA_0{0, \"\\cg==A\"}",
      "OptionValue v1aA_1{0, \"\\cj-fixed v1a crash\"}",
      "Option \"\", \"cv\", \"v1aA_1\"",
      "OptionValue v1aA_2{0, \"\\cj-clean\"}",
      "OptionValue v1aA_2_w1{0, \"\\cj  row \\cgtwo\"}",
      "OptionValue v1aA_3{0, \"\\cj-C:\\temp\"}",
  });
  const auto lines = splitContentLines(valueLists);
  for (const ConversionSettings& settings : {ConversionSettings{}, wrapping}) {
    SCOPED_TRACE(settings.wrapRoom);
    std::vector<std::size_t> doubtful;
    // The converted text is dropped; only the line numbers passed to the second callback are kept.
    streamMenuToChangelog(
        settings, lines, [](std::string_view) {},
        [&](std::size_t line) { doubtful.push_back(line); });
    EXPECT_EQ(std::count(doubtful.begin(), doubtful.end(), 0u), 0) << "a clean line is sure";
    std::vector<MenuProblem> found;
    findChangelogProblems(settings, lines, doubtful,
                          [&](MenuProblem&& problem) { found.push_back(std::move(problem)); });
    // Comparing the listed strings checks that the doubtful lines give the same lines, kinds and
    // order as a check of every line.
    EXPECT_EQ(listed(found), listed(findChangelogProblems(settings, lines)));
    EXPECT_EQ(found.size(), 3u);
  }
}

}  // namespace
}  // namespace varnholt
