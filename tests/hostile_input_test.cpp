// Inputs meant to break a converter: huge, odd or hostile texts and settings.
// Each goes through both directions; what must hold is checked without
// restating the rules: the menu head comes first, every line gets its row and
// (when not empty) its value list, the value list carries the line whole, and
// the reverse direction gives one text per line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/text_ops.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

using namespace std::string_literals;

std::size_t count(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

void checkBothDirections(const ConversionSettings& settings, const std::string& content) {
  const auto lines = splitContentLines(content);
  const std::string menu = changelogToMenu(settings, lines);
  EXPECT_TRUE(menu.starts_with("OptionMenu \"" + settings.versionName + "Changelog\"\n{\n"));

  const std::string all =
      settings.versionName + settings.cvar + settings.prefix1 + settings.prefix2;
  if (all.find('\n') == std::string::npos) {
    const auto nonEmpty = static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](std::string_view l) { return !l.empty(); }));
    EXPECT_EQ(count(menu, '\n'), 8 + lines.size() + nonEmpty);
  }
  if (!lines.empty() && !lines.back().empty()) {
    const std::string& prefix =
        varnholt::contains(lines.back(), "==") ? settings.prefix1 : settings.prefix2;
    EXPECT_TRUE(menu.ends_with("{0, \"" + prefix + std::string(lines.back()) + "\"}"));
  }

  const std::string changelog = menuToChangelog(settings, lines);
  if (lines.empty()) {
    EXPECT_EQ(changelog, "");
  } else {
    EXPECT_GE(count(changelog, '\n'), lines.size() - 1);
    EXPECT_LE(count(changelog, '\n'), 2 * (lines.size() - 1));
  }
}

std::string manyLines(std::size_t n) {
  std::string text;
  text.reserve(n * 12);
  for (std::size_t i = 0; i < n; ++i) text += i % 20 == 0 ? "==Sect\u00e9on\n" : "-item \u2603\n";
  return text;
}

struct HostileCase {
  const char* name;
  std::string content;
  ConversionSettings settings;
};

std::vector<HostileCase> hostileCases() {
  std::vector<HostileCase> cases = {
      {"1,000,000 lines", manyLines(1'000'000), {}},
      {"one 10 MB line", "==A\n-" + std::string(10'000'000, 'x'), {}},
      {"U+0000 inside text", "==A\0B\n-a\0b\n\0"s, {}},
      {"lone CR at the very end", "==A\n-b\r", {}},
      {"breaks only", "\r\n\r\n\n\r\v\f\x1c\x1d\x1e\u0085\u2028\u2029", {}},
      {"truncated multi-byte break", "==A\n-b\xe2\x80", {}},
      {"stray bytes", "==\xff\xfe\n-\x80\xc0\n\xed\xa0\x80", {}},
      {"lone continuation bytes at a key's end", "OptionValue x\x80\x80\x80\x80\n\x80", {}},
  };
  for (const char* brk :
       {"\n", "\r", "\r\n", "\v", "\f", "\x1c", "\x1d", "\x1e", "\u0085", "\u2028", "\u2029"}) {
    cases.push_back({"a break alone", brk, {}});
    cases.push_back({"a break at the end", "==A\n-b"s + brk, {}});
  }
  for (const std::string& value : {""s, "=="s, "_"s, "\""s, "\\"s, "\n"s, "\r\n"s, "\0"s}) {
    cases.push_back({"odd settings", "==A_B\n-x\"}\n\n==\"\n-\\", {value, value, value, value}});
  }
  return cases;
}

TEST(HostileInput, NothingBreaksAndNothingIsLost) {
  for (const auto& c : hostileCases()) {
    SCOPED_TRACE(std::string(c.name) + " / settings \"" + c.settings.versionName + "\"");
    checkBothDirections(c.settings, c.content);
  }
}

TEST(HostileInput, HugeLineComesBackWhole) {
  const std::string line = "-" + std::string(10'000'000, 'y') + "\u00e9";
  const std::string menu = test::toMenu("==A\n" + line);
  EXPECT_TRUE(menu.ends_with("OptionValue v1aA_1{0, \"\\cj" + line + "\"}"));
  const std::string valueLists = test::valueListsOf(menu);
  EXPECT_EQ(test::toChangelog(valueLists), "==A\n" + line);

  // Streamed, the line goes out in one piece past the buffer, and the pieces
  // still join up to the same text.
  const std::string changelog = "==A\n" + line + "\n-after";
  std::string streamed;
  streamChangelogToMenu({}, splitContentLines(changelog),
                        [&](std::string_view p) { streamed += p; });
  EXPECT_EQ(streamed, test::toMenu(changelog));
  std::string back;
  const auto valueLines = splitContentLines(valueLists);
  streamMenuToChangelog({}, valueLines, [&](std::string_view p) { back += p; });
  EXPECT_EQ(back, "==A\n" + line);
}

TEST(HostileInput, SettingsThatLookLikeMarkup) {
  ConversionSettings settings;
  settings.versionName = "==";
  settings.prefix1 = "_";
  settings.prefix2 = "\"}";
  // Going back, the version name "==" is removed with every other "==" of the
  // line, and the prefix "_" takes the underscores the section keys are cut
  // at, so the two lines count as different sections: the rules' outcome,
  // and no crash or stray text.
  const std::string menu = test::toMenu("==A\n-b", settings);
  EXPECT_NE(menu.find("\nOptionValue ==A_0{0, \"_==A\"}"), std::string::npos);
  const std::string valueLists = test::valueListsOf(menu);
  EXPECT_EQ(test::toChangelog(valueLists, settings), "A\n\n-b");
}

}  // namespace
}  // namespace varnholt
