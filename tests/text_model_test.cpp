/*
 * Table-driven tests of the text primitives. They cover splitting content into lines at each kind
 * of break, removing every occurrence of a pattern by copy and in place, finding the first invalid
 * UTF-8 byte, and counting LFs up to that same fault. They also check stepping back to where the
 * last character starts. Each table names its cases, and SCOPED_TRACE or a streamed name attaches
 * that name to any failure.
 */
#include "engine/text_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/text_ops.h"

using namespace std::string_literals;

namespace varnholt {
namespace {

struct SplitCase {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
};

// The "s" suffix keeps embedded NUL bytes that a plain literal would end at. The "\x1c" "b" pairs
// are split because 'b' is a hex digit and would otherwise join the escape. A final break opens no
// line, but "a\n\n" keeps the empty line between its two breaks.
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
    // The split lines are copied into strings so they compare with the expected vector.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
  }
}

struct RemoveCase {
  const char* name;
  std::string text;
  std::string pattern;
  std::string result;
};

// Removal goes left to right without rescanning: "===A" loses its first "==" and keeps "=A", and
// "aabb" loses the middle "ab", leaving "ab" joined but untouched.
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

// The copying and the in-place removal must agree on every case, and the
// copy replaces whatever its buffer held.
TEST(RemoveAll, DropsEachOccurrenceLeftToRight) {
  for (const auto& c : kRemoveCases) {
    SCOPED_TRACE(c.name);
    // The buffer starts non-empty, so a copy that appended instead of replacing would fail every
    // case.
    std::string copied = "left over";
    varnholt::removeAllInto(c.text, c.pattern, copied);
    EXPECT_EQ(copied, c.result);
    std::string inPlace = c.text;
    varnholt::removeAllInPlace(inPlace, c.pattern);
    EXPECT_EQ(inPlace, c.result);
  }
}

TEST(FirstInvalidUtf8, FindsTheStartOfTheFaultySequence) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::size_t> offset;
  };
  // Offsets point at the first byte of the faulty sequence: "ab" then C1 gives 2, and a surrogate
  // after "x" gives 1. In the long cases the two bytes of "é" sit at offsets 65535 and 65536, and
  // the fault follows 65534 "a"s, a 4-byte emoji and 70000 "b"s.
  const Case cases[] = {
      {"ASCII past a whole word", "0123456789abcdef", std::nullopt},
      {"the edges of each range", "\u0080\u07ff\u0800\ud7ff\ue000\uffff\U00010000\U0010ffff",
       std::nullopt},
      {"U+0000 is a character", "a\0b"s, std::nullopt},
      {"a stray continuation after a word", "01234567\x80", 8},
      {"C0 and C1 start only overlong forms", "ab\xc1\xbf", 2},
      {"overlong three bytes", "\xe0\x9f\xbf", 0},
      {"a surrogate", "x\xed\xa0\x80", 1},
      {"past U+10FFFF", "\xf4\x90\x80\x80", 0},
      {"F5 and up", "\xf5\x80\x80\x80", 0},
      {"cut short at the end", "abc\xe2\x82", 3},
      {"a missing continuation", "\xe2\x28\xa1", 0},
      // A long text is checked a part at a time: characters across the
      // parts' edges, and a fault well past the first.
      {"a character across a part's edge", std::string(65535, 'a') + "\u00e9\n", std::nullopt},
      {"a fault parts later",
       std::string(65534, 'a') + "\U0001F600" + std::string(70000, 'b') + "\x80",
       65534 + 4 + 70000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(firstInvalidUtf8(c.text), c.offset);
  }
}

// The same pass counts LFs, a word at a time where it can: up to the fault,
// and every one in a well-formed text, whatever bytes stand beside them.
TEST(SurveyUtf8, CountsLineFeedsUpToTheFault) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t lineFeeds;
  };
  // Worked counts: in "0123\n567\n\n\xff\n\n", the LFs at offsets 4, 8 and 9 come before the 0xff
  // at offset 10, so 3 are counted. Twenty-five "\n\x0b" pairs make 50 bytes, 32 and then 18.
  // Fifty thousand 6-byte groups make 300000 bytes.
  const Case cases[] = {
      {"none", "0123456789abcdef", 0},
      {"LFs beside the bytes around them in a word", "\n\x0b\n\x09\n\x0b\x0b\n\n", 5},
      {"in words and between characters", "a\nb\u00e9\n\n\U0001F600\n0123456\n", 5},
      {"only those before the fault", "0123\n567\n\n\xff\n\n", 3},
      {"32 bytes at a time and the rest",
       [] {
         std::string text;
         for (int i = 0; i < 25; ++i) text += "\n\x0b";
         return text;
       }(),
       25},
      {"across many parts",
       [] {
         std::string text;
         for (int i = 0; i < 50000; ++i) text += "ab\n\u00e9";
         return text;
       }(),
       50000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Survey survey = surveyUtf8(c.text);
    EXPECT_EQ(survey.lineFeeds, c.lineFeeds);
    // The survey must report the same fault as firstInvalidUtf8, including none for well-formed
    // text.
    EXPECT_EQ(survey.invalidAt, firstInvalidUtf8(c.text));
  }
}

TEST(LastCharacterStart, StepsOverWholeCharacters) {
  EXPECT_EQ(varnholt::lastCharacterStart(""), 0u);
  EXPECT_EQ(varnholt::lastCharacterStart("a"), 0u);
  EXPECT_EQ(varnholt::lastCharacterStart("ab"), 1u);
  EXPECT_EQ(varnholt::lastCharacterStart("a\u00e9"), 1u);
  // The emoji's four bytes start at offset 1, so the step skips all of them, not just the last.
  EXPECT_EQ(varnholt::lastCharacterStart("a\U0001F600"), 1u);
  // Malformed: a run of continuation bytes is cut after at most four bytes.
  EXPECT_EQ(varnholt::lastCharacterStart("\x80\x80\x80\x80\x80"), 1u);
}

}  // namespace
}  // namespace varnholt
