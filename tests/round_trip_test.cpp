// The two directions check each other: the value lists that changelogToMenu
// writes, fed to menuToChangelog with the same settings, give the changelog
// back with its empty lines reduced to one between sections of different names.
#include <gtest/gtest.h>

#include <string>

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

// The sample file ends with one line break, which opens no line and so does
// not come back.
TEST(RoundTrip, TheSampleComesBack) {
  const std::string sample = test::testData("sample_changelog.txt");
  ASSERT_TRUE(sample.ends_with("\n"));
  EXPECT_EQ(roundTrip(sample, {}) + "\n", sample);
}

}  // namespace
}  // namespace varnholt
