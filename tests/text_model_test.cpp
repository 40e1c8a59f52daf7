#include "text_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace varnholt {
namespace {

struct SplitCase {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
};

const SplitCase kSplitCases[] = {
    {"empty content has no lines", "", {}},
    {"text without break", "abc", {"abc"}},
    {"one break at the end opens no line", "a\n", {"a"}},
    {"two breaks at the end give one empty line", "a\n\n", {"a", ""}},
    {"two breaks alone give two empty lines", "\n\n", {"", ""}},
    {"CR LF is one break", "a\r\nb", {"a", "b"}},
    {"lone CR is a break", "a\rb", {"a", "b"}},
    {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
    {"lone CR at the very end", "a\r", {"a"}},
    {"CR LF at the very end", "a\r\n", {"a"}},
    {"blanks are a line", "   ", {"   "}},
    {"VT", "a\vb", {"a", "b"}},
    {"FF", "a\fb", {"a", "b"}},
    {"U+001C",
     "a\x1c"
     "b",
     {"a", "b"}},
    {"U+001D",
     "a\x1d"
     "b",
     {"a", "b"}},
    {"U+001E",
     "a\x1e"
     "b",
     {"a", "b"}},
    {"U+001F is no break",
     "a\x1f"
     "b",
     {"a\x1f"
      "b"}},
    {"NEL", "a\u0085b", {"a", "b"}},
    {"LINE SEPARATOR", "a\u2028b", {"a", "b"}},
    {"PARAGRAPH SEPARATOR", "a\u2029b", {"a", "b"}},
    {"NEL at the end", "a\u0085", {"a"}},
    {"U+2028 at the end", "a\u2028", {"a"}},
    {"other characters sharing lead bytes are text",
     "\u00e9\u2027\u202a\u20ac",
     {"\u00e9\u2027\u202a\u20ac"}},
    {"U+0000 is an ordinary character", "a\0b\n\0"s, {"a\0b"s, "\0"s}},
    {"each break alone", "\n", {""}},
    {"mixed breaks", "a\r\n\u2029\vb", {"a", "", "", "b"}},
    {"truncated multi-byte break is text", "a\xe2\x80", {"a\xe2\x80"}},
};

TEST(SplitContentLines, CutsAtEveryLineBreak) {
  for (const auto& c : kSplitCases) {
    SCOPED_TRACE(c.name);
    const auto lines = splitContentLines(c.content);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
  }
}

TEST(SplitContentLines, ReaderKnowsTheLastLine) {
  LineReader reader("a\n\nb\n");
  std::string_view line;
  std::vector<std::pair<std::string, bool>> seen;
  while (reader.next(line)) seen.emplace_back(std::string(line), reader.atEnd());
  const std::vector<std::pair<std::string, bool>> expected = {
      {"a", false}, {"", false}, {"b", true}};
  EXPECT_EQ(seen, expected);
}

struct RemoveCase {
  const char* name;
  std::string text;
  std::string pattern;
  std::string result;
};

const RemoveCase kRemoveCases[] = {
    {"four marks and a name", "====B", "==", "B"},
    {"odd mark left", "===A", "==", "=A"},
    {"joined remainder is not scanned again", "aabb", "ab", "ab"},
    {"empty pattern removes nothing", "v1a text", "", "v1a text"},
    {"empty text", "", "==", ""},
    {"every occurrence", "v1a x v1a y v1a", "v1a", " x  y "},
    {"whole characters outside ASCII", "\u00e9t\u00e9 \u00e9", "\u00e9", "t "},
    {"no occurrence", "abc", "x", "abc"},
    {"pattern longer than text", "ab", "abc", "ab"},
    {"U+0000 in pattern and text", "a\0b\0"s, "\0"s, "ab"},
};

TEST(RemoveAll, DropsEachOccurrenceLeftToRight) {
  for (const auto& c : kRemoveCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(removeAll(c.text, c.pattern), c.result);
  }
}

TEST(RemoveAll, IntoReplacesTheBuffer) {
  std::string buffer = "left over";
  removeAllInto("a-b-c", "-", buffer);
  EXPECT_EQ(buffer, "abc");
  removeAllInto("xyz", "", buffer);
  EXPECT_EQ(buffer, "xyz");
}

TEST(FindFirst, CountsCharactersNotBytes) {
  struct Case {
    std::string text, pattern;
    std::optional<std::size_t> position;
  };
  const Case cases[] = {
      {"abc_d", "_", 3},        {"\u00e9\u20ac_x", "_", 2},
      {"a_b_c", "_", 1},        {"abc", "_", std::nullopt},
      {"", "\"", std::nullopt}, {"\U0001F600\"", "\"", 1},
      {"abc", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(findFirst(c.text, c.pattern), c.position);
  }
}

TEST(Contains, FindsPatternAnywhere) {
  EXPECT_TRUE(contains("-a == b", "=="));
  EXPECT_TRUE(contains("==", "=="));
  EXPECT_FALSE(contains("=-=", "=="));
  EXPECT_FALSE(contains("", "=="));
  EXPECT_TRUE(contains("x", ""));
}

TEST(LastCharacterStart, StepsOverWholeCharacters) {
  EXPECT_EQ(lastCharacterStart(""), 0u);
  EXPECT_EQ(lastCharacterStart("a"), 0u);
  EXPECT_EQ(lastCharacterStart("ab"), 1u);
  EXPECT_EQ(lastCharacterStart("a\u00e9"), 1u);
  EXPECT_EQ(lastCharacterStart("a\U0001F600"), 1u);
  // Malformed: a run of continuation bytes is cut after at most four bytes.
  EXPECT_EQ(lastCharacterStart("\x80\x80\x80\x80\x80"), 1u);
}

TEST(ConversionSettings, StartWithTheFormsValues) {
  const ConversionSettings settings;
  EXPECT_EQ(settings.versionName, "v1a");
  EXPECT_EQ(settings.cvar, "mod_menudef_changelog");
  EXPECT_EQ(settings.prefix1, "\\cg");
  EXPECT_EQ(settings.prefix2, "\\cj");
  EXPECT_EQ(settings.prefix1.size(), 3u);
}

}  // namespace
}  // namespace varnholt
