/*
 * Checks the conversion from value-list text back to changelog text. A table of edge cases runs
 * through toChangelog, and empty settings show which removals depend on the pieces. Streaming in
 * pieces must give the same text as one call. The reader's one-scan path is checked against its
 * step-by-step removals, on fixed lines and on lines built at random. Each row runs under
 * SCOPED_TRACE with its name, so a failure names the case. Both readers in a reader test are built
 * from one ConversionPlan, so the fast and slow paths see exactly the same pieces.
 */
#include "engine/menu_to_changelog.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/detail/plan.h"
#include "engine/detail/value_list.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

using test::joined;
using test::toChangelog;

// With the default settings, the version name, the prefixes and the frame around the text are
// removed, leaving the keys General and Varnholt. Each section has a heading at index 0 and an
// item at index 1.
const std::string kWorkedValueLists = joined({
    "OptionValue v1aGeneral_0{0, \"\\cg==General\"}",
    "OptionValue v1aGeneral_1{0, \"\\cj-Enter your changelog\"}",
    "OptionValue v1aVarnholt_0{0, \"\\cg==Varnholt\"}",
    "OptionValue v1aVarnholt_1{0, \"\\cj-Made by Orvanto\"}",
});
// The empty third line is the separator written where the key changes from General to Varnholt;
// lines that share a key follow one another with no separator.
const std::string kWorkedChangelog =
    joined({"==General", "-Enter your changelog", "", "==Varnholt", "-Made by Orvanto"});

// One row of the table: value-list text in, expected changelog out, with name used only in the
// failure trace.
struct ReverseCase {
  const char* name;
  std::string valueLists;
  std::string changelog;
};

// The rows pin down the reading rules. A line's key is the text before its first underscore, or
// the whole line less its last UTF-8 character when there is none. A blank line is written
// whenever the key differs from the previous line's key, and an empty line has the empty key.
// Traced for the empty line inside section A: "==A", then a separator because the key goes from A
// to empty, then the empty line's own empty text, then a separator because the key goes back to A,
// then "-x".
const ReverseCase kReverseCases[] = {
    {"worked example", kWorkedValueLists, kWorkedChangelog},
    {"empty content", "", ""},
    {"one LF alone", "\n", ""},
    {"empty line between lists of one section has the empty key",
     joined({"OptionValue v1aA_0{0, \"\\cg==A\"}", "", "OptionValue v1aA_1{0, \"\\cj-x\"}"}),
     joined({"==A", "", "", "", "-x"})},
    {"two LFs at the end leave an empty last line", kWorkedValueLists + "\n\n",
     kWorkedChangelog + "\n\n"},
    {"one LF at the end adds nothing", kWorkedValueLists + "\n", kWorkedChangelog},
    {"empty last text ends with the LF before it",
     joined({"OptionValue v1aA_0{0, \"\\cg==A\"}", "OptionValue v1aA_1{0, \"\\cj\"}"}), "==A\n"},
    {"same section twice in a row shares the key",
     joined({"OptionValue v1aA_0{0, \"\\cg==A\"}", "OptionValue v1aA_1{0, \"\\cj-x\"}",
             "OptionValue v1aA_0{0, \"\\cg==A\"}", "OptionValue v1aA_1{0, \"\\cj-y\"}"}),
     joined({"==A", "-x", "==A", "-y"})},
    {"single characters share the empty key", joined({"X", "Y"}), joined({"X", "Y"})},
    {"line without underscore or quote comes back whole", joined({"abc", "abd"}),
     joined({"abc", "abd"})},
    {"a tab in the key makes another section",
     joined({"\tOptionValue v1aA_0{0, \"\\cg==A\"}", "OptionValue v1aA_1{0, \"\\cj-x\"}"}),
     joined({"==A", "", "-x"})},
    {"backslash t vanishes everywhere", "OptionValue v1aA_0{0, \"\\cg==A \\tab\"}", "==A ab"},
    // "v1\\cga" becomes "v1a" only once "\\cg" goes, after the version name's
    // turn, so it stays in the key and the two lines differ in section.
    {"each removal works on the result of the one before",
     joined({"OptionValue v1aA_0{0, \"\\cg==A\"\\t}",
             "Option\\tValue v1\\cgaA_1{0, \"\\cj-v\\t1a\"\\t}"}),
     joined({"==A", "", "-"})},
    {"version name vanishes inside the text", "OptionValue v1aA_1{0, \"\\cj-fixed v1a crash\"}",
     "-fixed  crash"},
    {"key cut at the first underscore",
     joined(
         {"OptionValue v1aMy_A_0{0, \"\\cg==My_A\"}", "OptionValue v1aMy_B_0{0, \"\\cg==My_B\"}"}),
     joined({"==My_A", "==My_B"})},
    {"key without underscore drops a whole last character", joined({"a\u00e9", "a\u20ac"}),
     joined({"a\u00e9", "a\u20ac"})},
    {"non-ASCII section names",
     joined({"OptionValue v1a\u00c4rger_0{0, \"\\cg==\u00c4rger\"}",
             "OptionValue v1a\u00c4rger_1{0, \"\\cj-\U0001F600\"}",
             "OptionValue v1a\u00dcber_0{0, \"\\cg==\u00dcber\"}"}),
     joined({"==\u00c4rger", "-\U0001F600", "", "==\u00dcber"})},
};

// EXPECT_EQ lets later rows still run after one fails, and the trace names the failing row.
TEST(MenuToChangelog, EdgeCases) {
  for (const auto& c : kReverseCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toChangelog(c.valueLists), c.changelog);
  }
}

// With the version name and both prefixes empty, "\\cg" and "\\cj" stay in the text, yet the
// OptionValue head and the frame still go, and cvar plays no part. Both lines keep the key v1aA,
// so no separator comes between them.
TEST(MenuToChangelog, EmptySettingsRemoveNothing) {
  ConversionSettings settings;
  settings.versionName = settings.prefix1 = settings.prefix2 = "";
  settings.cvar = "ignored";
  EXPECT_EQ(toChangelog(
                joined({"OptionValue v1aA_0{0, \"\\cg==A\"}", "OptionValue v1aA_1{0, \"\\cj-x\"}"}),
                settings),
            joined({"\\cg==A", "\\cj-x"}));
}

// The input has 120000 lines in 6000 sections of 20. Each line yields a "-item é" line of nine
// bytes with its LF, plus one separator per section change. The pieces, appended in order, must
// equal the one-call result.
TEST(MenuToChangelog, StreamingGivesTheSameText) {
  std::string valueLists;
  for (int i = 0; i < 120000; ++i) {  // over a megabyte back, so more than one piece
    valueLists += "OptionValue v1aS" + std::to_string(i / 20) + "_" + std::to_string(i % 20) +
                  "{0, \"\\cj-item \u00e9\"}\n";
  }
  std::string streamed;
  std::size_t pieces = 0;
  // Empty braces give default settings; the callback appends each piece and counts it, so the test
  // can check that more than one piece arrived.
  streamMenuToChangelog({}, splitContentLines(valueLists), [&](std::string_view piece) {
    streamed += piece;
    ++pieces;
  });
  EXPECT_EQ(streamed, toChangelog(valueLists));
  EXPECT_GT(pieces, 1u);
}

// A line of the usual shape is read in one scan; it must read exactly as the
// removals would, and anything the scan cannot prove goes the long way.
struct ReadCase {
  const char* name;
  std::string line;
  // The flag the fast read must report: true where the one scan settles the line itself, false
  // where it must hand the line to the removals.
  bool intact;
  // Left at its defaults unless the row passes settings built by withPieces.
  ConversionSettings settings = {};
};

// Replaces only the three removable pieces and leaves every other setting at its default.
ConversionSettings withPieces(std::string version, std::string prefix1, std::string prefix2) {
  ConversionSettings settings;
  settings.versionName = std::move(version);
  settings.prefix1 = std::move(prefix1);
  settings.prefix2 = std::move(prefix2);
  return settings;
}

// Rows marked false each place a piece where a single scan cannot prove the result. Examples are a
// backslash t, the version name or the OptionValue head a second time, the other prefix or the
// closing piece inside the text, and prefixes that overlap, nest or are equal. For the
// closing-piece row, the text holds the closing piece twice, and removing the first occurrence
// changes what is left. An escaped double quote in the text still reads intact.
const ReadCase kReadCases[] = {
    {"section heading", "OptionValue v1aA_0{0, \"\\cg==A\"}", true},
    {"item", "OptionValue v1aMy_A_3{0, \"\\cj-x \u00e9 \\cd\"}", true},
    {"empty text", "OptionValue v1aA_1{0, \"\\cj\"}", true},
    {"no prefix", "OptionValue v1aA_1{0, \"plain\"}", true},
    {"a double quote in the text", "OptionValue v1aA_1{0, \"\\cjsay \\\"hi\\\"\"}", true},
    {"backslash t in the text", "OptionValue v1aA_1{0, \"\\cjC:\\tmp\"}", false},
    {"backslash t in the name", "Option\\tValue v1aA_1{0, \"\\cjx\"}", false},
    {"version name in the text", "OptionValue v1aA_1{0, \"\\cj-fixed v1a crash\"}", false},
    {"version name in the name", "OptionValue v1av1aA_1{0, \"\\cjx\"}", false},
    {"OptionValue twice", "OptionValue v1aA_1{0, \"\\cjOptionValue x\"}", false},
    {"the other prefix in the text", "OptionValue v1aA_1{0, \"\\cj-a\\cgb\"}", false},
    {"the closing piece in the text", "OptionValue v1aA_1{0, \"\\cj-a\"} b\"}", false},
    {"the prefix's gap brings the closing piece together", "OptionValue v1aA_1{0, \"\\cj}x\"}",
     false},
    {"the first prefix's gap brings the second together", "OptionValue v1aA_0{0, \"XYz\"}", false,
     withPieces("v1a", "X", "\"Y")},
    {"the first prefix inside the second", "OptionValue v1aA_0{0, \"XXYz\"}", false,
     withPieces("v1a", "XY", "X")},
    {"both prefixes alike", "OptionValue v1aA_0{0, \"PPz\"}", false, withPieces("v1a", "P", "P")},
    {"no underscore in the name", "OptionValue v1aA{0, \"\\cjx_y\"}", false},
    {"a double quote in the name", "OptionValue v1aA\"B_0{0, \"\\cjx\"}", false},
    {"the opening piece inside the version name", "OptionValue x{0, \"_0{0, \"y\"}", false,
     withPieces("x{0, \"", "", "")},
    {"opening and closing overlap", "OptionValue v1aA_0{0, \"}", false},
    {"no closing piece", "OptionValue v1aA_0{0, \"\\cjx\"", false},
    {"no pieces set", "OptionValue A_0{0, \"\\cjx\"}", true, withPieces("", "", "")},
    {"a version name that ends the head again", "OptionValue e A_0{0, \"\\cjx\"}", true,
     withPieces("e ", "\\cg", "\\cj")},
};

// readByRemovals is the reference. Key and text must match whatever the flag says, and the flag
// must match the row, so a fallback that is wrongly claimed or wrongly skipped both fail.
TEST(ValueListReader, ReadsEveryLineAsTheRemovalsDo) {
  for (const auto& c : kReadCases) {
    SCOPED_TRACE(c.name);
    const detail::ConversionPlan plan(c.settings);
    detail::ValueListReader fast(plan);
    detail::ValueListReader slow(plan);
    const detail::ReadLine read = fast.read(c.line);
    const detail::ReadLine expected = slow.readByRemovals(c.line);
    EXPECT_EQ(read.key, expected.key);
    EXPECT_EQ(read.text, expected.text);
    EXPECT_EQ(read.intact, c.intact);
  }
}

// Lines of the usual shape built from the bytes of the pieces themselves, on
// settings whose pieces overlap, start alike or hold each other's bytes: the
// one-scan reading must agree with the removals on every one.
TEST(ValueListReader, ReadsBuiltLinesAsTheRemovalsDo) {
  // Fragments chosen so that random joins can rebuild a backslash t, the prefixes, the opening and
  // closing pieces, the head's tail or a version name by chance, the cases the one scan must
  // notice.
  const std::string_view bits[] = {"\\",     "t", "c",         "g",   "j",  "\"", "}",
                                   "{0, \"", "_", "ionValue ", "v1a", "e ", "O",  "x",
                                   "0",      " ", "\\c",       "\"}", "\\t"};
  // Version names and prefixes include the empty string, and values that start alike, overlap each
  // other or share bytes with the line's frame.
  const std::string_view versions[] = {"v1a", "", "a", "e ", "_", "\"", "v1av", "v\\", "Opt"};
  const std::string_view prefixes[] = {"\\cg", "\\cj", "", "X", "\"Y", "}", "\\c", "\"", "a_"};
  // A fixed seed makes the drawn lines repeat from run to run on one build, so a failing line can
  // be found again.
  std::mt19937 random(20261216);
  // Appends between 0 and most fragments, the count drawn as random() % (most + 1); for most = 3
  // that is 0 to 3.
  const auto some = [&](std::size_t most) {
    std::string text;
    for (std::size_t n = random() % (most + 1); n > 0; --n)
      text += bits[random() % std::size(bits)];
    return text;
  };
  // Picks one element by random() % size and copies it into a string, working for any of the
  // arrays above.
  const auto any = [&](const auto& choices) {
    return std::string(choices[random() % std::size(choices)]);
  };
  std::size_t intact = 0;
  for (int i = 0; i < 20000; ++i) {
    ConversionSettings settings;
    settings.versionName = any(versions);
    settings.prefix1 = any(prefixes);
    settings.prefix2 = any(prefixes);
    // The text starts with one of the two prefixes, chosen by one draw, so both prefix slots are
    // exercised.
    const std::string prefix = random() % 2 == 0 ? settings.prefix1 : settings.prefix2;
    // The usual shape, with up to 3 fragments before the underscore, up to 2 after it, and up to 5
    // after the prefix, so stray pieces land in the key, the name and the text.
    const std::string line = "OptionValue " + settings.versionName + some(3) + "_" + some(2) +
                             "{0, \"" + prefix + some(5) + "\"}";
    const detail::ConversionPlan plan(settings);
    detail::ValueListReader fast(plan);
    detail::ValueListReader slow(plan);
    const detail::ReadLine read = fast.read(line);
    const detail::ReadLine expected = slow.readByRemovals(line);
    // ASSERT stops the loop at the first mismatch and prints the line, instead of flooding the
    // log.
    ASSERT_EQ(read.key, expected.key) << line;
    ASSERT_EQ(read.text, expected.text) << line;
    // Counts the lines the fast path settled itself; if nearly all fell back, agreement would
    // prove nothing about the one scan.
    intact += read.intact ? 1 : 0;
  }
  EXPECT_GT(intact, 2000u);  // the one scan is put to the test, not only the removals
}

// Cases that once went wrong, kept so that they stay right.
TEST(MenuToChangelogFormerFaults, SectionNamedLikeTheOldStartMarker) {
  // The walk once began with the key "-1337" standing for "no line yet", so a
  // real section of that name swallowed the empty line after it.
  EXPECT_EQ(toChangelog(joined({"OptionValue v1a-1337_0{0, \"\\cg==-1337\"}",
                                "OptionValue v1aB_0{0, \"\\cg==B\"}",
                                "OptionValue v1aC_0{0, \"\\cg==C\"}"})),
            joined({"==-1337", "", "==B", "", "==C"}));
  // The key is "-1337" and there is no quote, so the whole line is the text, and no separator
  // precedes the first line.
  EXPECT_EQ(toChangelog("-1337_x"), "-1337_x");
}

}  // namespace
}  // namespace varnholt
