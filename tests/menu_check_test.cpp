#include "engine/menu_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace varnholt {
namespace {

using test::joined;

std::vector<MenuProblem> problemsOf(const ConversionSettings& settings, const std::string& text) {
  return findMenuProblems(settings, splitContentLines(text));
}

struct Expected {
  std::size_t line;
  ProblemKind kind;
};

bool operator==(const Expected& a, const MenuProblem& b) {
  return a.line == b.line && a.kind == b.kind;
}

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
  }
  return "?";
}

std::string listed(const std::vector<MenuProblem>& problems) {
  std::string text;
  for (const auto& p : problems) text += std::to_string(p.line) + " " + kindName(p.kind) + "; ";
  return text;
}

struct CheckCase {
  const char* name;
  std::string changelog;
  std::vector<Expected> problems;
};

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
    {"problems come in line order",
     joined({"==A", "-\"q\"", "==A"}),
     {{2, ProblemKind::QuoteInText}, {3, ProblemKind::DuplicateIdentifier}}},
};

TEST(FindMenuProblems, ReportsLineProblems) {
  for (const auto& c : kLineCases) {
    SCOPED_TRACE(c.name);
    const auto problems = problemsOf(ConversionSettings{}, c.changelog);
    EXPECT_TRUE(std::equal(c.problems.begin(), c.problems.end(), problems.begin(), problems.end()))
        << listed(problems);
    // Every message says what happens when the engine reads the menu.
    for (const auto& problem : problems) {
      EXPECT_TRUE(problem.message.find("the mod fails to load") != std::string::npos ||
                  problem.message.find("in the game") != std::string::npos)
          << problem.message;
    }
  }
}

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
  };
  const std::string changelog = joined({"==A", "-one", "-two", "==B", "-three"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problems = problemsOf(c.settings, changelog);
    EXPECT_TRUE(std::equal(c.problems.begin(), c.problems.end(), problems.begin(), problems.end()))
        << listed(problems);
  }
}

TEST(FindMenuProblems, MessagesNameBothLinesAndTheFix) {
  const auto problems = problemsOf({}, joined({"==A", "-x", "==New Maps", "==A"}));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].message,
            "the section name \"New Maps\" holds a blank, where the engine ends a value list's "
            "name: the mod fails to load with a script error (\"Expected '{'\"). Use only "
            "letters, digits and \"_\" in section names.");
  EXPECT_EQ(problems[1].line, 4u);
  EXPECT_NE(problems[1].message.find("\"v1aA_0\""), std::string::npos);
  EXPECT_NE(problems[1].message.find("at line 1 "), std::string::npos);
}

TEST(FindMenuProblems, PrefixEndingInBackslashEscapesALeadingQuote) {
  ConversionSettings settings;
  settings.prefix2 = "\\";
  // "\" + "\"x" reads as an escaped quote, then x: nothing breaks.
  EXPECT_TRUE(problemsOf(settings, joined({"==A", "\"x"})).empty());
  EXPECT_EQ(problemsOf(settings, joined({"==A", "x"})).size(), 0u);
  EXPECT_EQ(problemsOf(settings, joined({"==A", "x\\"})).at(0).kind, ProblemKind::FinalBackslash);
}

}  // namespace
}  // namespace varnholt
