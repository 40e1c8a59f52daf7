// The two directions check each other: the value lists that changelogToMenu
// writes, fed to menuToChangelog with the same settings, give the changelog
// back with its empty lines reduced to one between sections of different names.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "engine/detail/menudef_text.h"
#include "engine/game_view.h"
#include "engine/menu_check.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

using test::joined;

std::string roundTrip(const std::string& changelog, const ConversionSettings& settings) {
  return test::toChangelog(test::valueListsOf(test::toMenu(changelog, settings)), settings);
}

struct RoundTripCase {
  const char* name;
  std::string changelog;
  std::string comesBack;
};

const RoundTripCase kCases[] = {
    {"one section", joined({"==Only", "-a", "-b"}), joined({"==Only", "-a", "-b"})},
    {"empty lines inside a section are dropped", joined({"==S", "-a", "", "-b"}),
     joined({"==S", "-a", "-b"})},
    {"any number of empty lines between sections become one",
     joined({"==A", "-x", "", "", "", "==B", "-y", "==C"}),
     joined({"==A", "-x", "", "==B", "-y", "", "==C"})},
    {"leading empty lines are dropped", joined({"", "", "==A", "-x"}), joined({"==A", "-x"})},
    {"items before the first section", joined({"-x", "-y", "==S", "-z"}),
     joined({"-x", "-y", "", "==S", "-z"})},
    {"non-ASCII text",
     joined({"==\u00c9t\u00e9", "-caf\u00e9 \u2603", "", "==\u65e5\u672c", "-\U0001F600"}),
     joined({"==\u00c9t\u00e9", "-caf\u00e9 \u2603", "", "==\u65e5\u672c", "-\U0001F600"})},
    {"same name twice in a row stays together", joined({"==A", "-x", "", "==A", "-y"}),
     joined({"==A", "-x", "==A", "-y"})},
    {"blank-only items", joined({"==A", "   ", " "}), joined({"==A", "   ", " "})},
};

TEST(RoundTrip, ValueListsComeBackAsTheChangelog) {
  ConversionSettings other;
  other.versionName = "r\u00e9v2";
  other.cvar = "x";
  other.prefix1 = "\\cf";
  other.prefix2 = "\\cn";
  for (const ConversionSettings& settings : {ConversionSettings{}, other}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " with version " + settings.versionName);
      EXPECT_EQ(roundTrip(c.changelog, settings), c.comesBack);
    }
  }
}

// Lines that the engine would show otherwise than typed, or that the way
// back would cut, each alone in a section.
const char* const kTrickyLines[] = {
    "-the \"Hard\" skill",
    "-C:\\Games\\Doom",
    "-\\\\nas\\share",
    "-ends with a backslash\\",
    "-ends with two\\\\",
    "-a typed \\t and \\n",
    "-\\cdgreen\\c- colour codes stay",
    "-fixed v1a crash",
    "-red \\cg and white \\cj inside",
    "-x\"} OptionValue v1aA_0{0, \"y",
    "}starts with a brace",
    "-OptionValue in a text",
    "-\\x41 and \\101 typed",
    "-\\\"already escaped\\\"",
    "-caf\u00e9 \u2603 \U0001F600",
    "\"",
    "\\",
    "\\c",
};

ConversionSettings withOptions(ConversionSettings settings, bool safe, bool typed) {
  settings.safeIdentifiers = safe;
  settings.asTyped = typed;
  return settings;
}

ConversionSettings otherSettings() {
  ConversionSettings other;
  other.versionName = "r\u00e9v2";
  other.prefix1 = "\\cf";
  other.prefix2 = "\\cn";
  return other;
}

// The text between the value list's prefix and its closing "\"}".
std::string writtenText(const std::string& valueList, const std::string& prefix) {
  const std::size_t start = valueList.find("{0, \"") + 5 + prefix.size();
  return valueList.substr(start, valueList.size() - 2 - start);
}

// What the game shows for a typed text: colour codes become the engine's
// colour escape, everything else stays.
std::string shownAsTyped(std::string_view typed) {
  std::string shown(typed);
  for (std::size_t at = 0; (at = shown.find("\\c", at)) != std::string::npos;) {
    shown.replace(at, 2, "\x1c");
  }
  return shown;
}

TEST(RoundTrip, AsTypedShowsAndGivesBackEveryText) {
  for (const ConversionSettings& base : {ConversionSettings{}, otherSettings()}) {
    for (const bool safe : {false, true}) {
      const ConversionSettings settings = withOptions(base, safe, true);
      for (const char* line : kTrickyLines) {
        SCOPED_TRACE(std::string(line) + " / " + settings.versionName + (safe ? " / safe" : ""));
        const std::string changelog = "==S\n" + std::string(line);
        const std::string valueLists = test::valueListsOf(test::toMenu(changelog, settings));
        EXPECT_EQ(test::toChangelog(valueLists, settings), changelog);
        const auto lists = splitContentLines(valueLists);
        ASSERT_EQ(lists.size(), 2u);
        EXPECT_EQ(detail::decodeEngineText(writtenText(std::string(lists[1]), settings.prefix2)),
                  shownAsTyped(line));
        EXPECT_TRUE(findMenuProblems(settings, splitContentLines(changelog)).empty());
      }
    }
  }
}

TEST(RoundTrip, SafeIdentifiersAreNamesAndComeBackAsWithout) {
  for (const ConversionSettings& base : {ConversionSettings{}, otherSettings()}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(roundTrip(c.changelog, withOptions(base, true, false)),
                roundTrip(c.changelog, base));
    }
  }
  const std::string odd = joined({"==New Maps", "-a", "==v1.2 Fixes", "-b", "==Co-op", "==O'Brien",
                                  "==2024", "==\u00dcber alles", "-c"});
  ConversionSettings noVersion = withOptions({}, true, false);
  noVersion.versionName = "";
  for (const ConversionSettings& settings : {withOptions({}, true, false), noVersion}) {
    SCOPED_TRACE("version \"" + settings.versionName + "\"");
    const std::string valueLists = test::valueListsOf(test::toMenu(odd, settings));
    for (std::string_view list : splitContentLines(valueLists)) {
      const std::string_view id = list.substr(12, list.find("{0, ") - 12);
      EXPECT_FALSE(detail::nameEnd(id).has_value()) << id;
      EXPECT_FALSE(id[0] >= '0' && id[0] <= '9') << id;
    }
    EXPECT_EQ(test::toChangelog(valueLists, settings),
              test::toChangelog(test::valueListsOf(test::toMenu(
                                    odd, ConversionSettings{settings.versionName, settings.cvar,
                                                            settings.prefix1, settings.prefix2})),
                                settings));
    EXPECT_TRUE(findMenuProblems(settings, splitContentLines(odd)).empty())
        << findMenuProblems(settings, splitContentLines(odd)).front().message;
  }
}

// Sections that repeat a name, or differ from an earlier one only in case,
// share no value list with safe identifiers (the engine keeps only the last
// list of a name), and the way back still gives what it gives without them.
TEST(RoundTrip, SafeIdentifiersNeverClash) {
  const std::string changelog =
      joined({"-before any section", "==News", "-a", "-b", "==Fixes", "-c", "==news", "-d",
              "==News", "-e", "==News", "-f", "==", "-g", "==News_2", "-h"});
  ConversionSettings safe;
  safe.safeIdentifiers = true;
  const std::string valueLists = test::valueListsOf(test::toMenu(changelog, safe));
  std::set<std::string> names;
  for (std::string_view list : splitContentLines(valueLists)) {
    std::string id(list.substr(12, list.find("{0, ") - 12));
    EXPECT_FALSE(detail::nameEnd(id).has_value()) << id;
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(names.insert(id).second) << "two value lists named " << id;
  }
  EXPECT_NE(valueLists.find("OptionValue v1anews_'r2_1{0, \"\\cj-d\"}"), std::string::npos)
      << valueLists;
  EXPECT_EQ(test::toChangelog(valueLists, safe), roundTrip(changelog, {}));
  // Every line shows its own text in the game, and nothing is left to warn about.
  for (const GameRow& row : gameMenu(safe, splitContentLines(changelog))) {
    EXPECT_EQ(row.problem, "");
  }
}

// The sample file ends with one line break, which opens no line and so does
// not come back.
TEST(RoundTrip, TheSampleComesBack) {
  const std::string sample = test::testData("sample_changelog.txt");
  ASSERT_TRUE(sample.ends_with("\n"));
  EXPECT_EQ(roundTrip(sample, {}) + "\n", sample);
}

}  // namespace
}  // namespace varnholt
