#include "cli/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace varnholt::cli {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome runWith(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = run(args, in, out, err);
  return {status, out.str(), err.str()};
}

const std::string kChangelog = "==General\n-Enter your changelog\n\n==Varnholt\n-Made by Orvanto";
const std::string kValueLists =
    "OptionValue v1aGeneral_0{0, \"\\cg==General\"}\n"
    "OptionValue v1aGeneral_1{0, \"\\cj-Enter your changelog\"}\n"
    "OptionValue v1aVarnholt_0{0, \"\\cg==Varnholt\"}\n"
    "OptionValue v1aVarnholt_1{0, \"\\cj-Made by Orvanto\"}";

TEST(Cli, ConvertsChangelogToMenuByDefault) {
  const auto result = runWith({}, kChangelog);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out.starts_with("OptionMenu \"v1aChangelog\"\n{\n"));
  EXPECT_TRUE(result.out.ends_with("}\n\n" + kValueLists));
}

TEST(Cli, ConvertsValueListsBackWithToChangelog) {
  const auto result = runWith({"--to-changelog"}, kValueLists + "\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kChangelog);
}

TEST(Cli, EmptyInputGivesHeadAndFootOrNothing) {
  EXPECT_TRUE(runWith({}, "").out.ends_with("\",1\n}\n"));
  EXPECT_EQ(runWith({"--to-changelog"}, "").out, "");
}

TEST(Cli, TakesOptionValuesVerbatim) {
  struct Case {
    std::vector<std::string> args;
    std::string expectedEntry;
  };
  const Case cases[] = {
      {{"--cvar", "my_cvar"}, "\tOption \"\", \"my_cvar\", \"v1aS_0\""},
      {{"--cvar=my_cvar"}, "\tOption \"\", \"my_cvar\", \"v1aS_0\""},
      {{"--cvar="}, "\tOption \"\", \"\", \"v1aS_0\""},
      {{"--cvar", ""}, "\tOption \"\", \"\", \"v1aS_0\""},
      {{"--cvar=-dash"}, "\tOption \"\", \"-dash\", \"v1aS_0\""},
      {{"--cvar=--"}, "\tOption \"\", \"--\", \"v1aS_0\""},
      {{"--cvar=a=b"}, "\tOption \"\", \"a=b\", \"v1aS_0\""},
      {{"--cvar", "  spaced , comma  "}, "\tOption \"\", \"  spaced , comma  \", \"v1aS_0\""},
      {{"--version-name=v2 \u00e9"}, "\tOption \"\", \"mod_menudef_changelog\", \"v2 \u00e9S_0\""},
      {{"--version-name="}, "\tOption \"\", \"mod_menudef_changelog\", \"S_0\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const auto result = runWith(c.args, "==S");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(c.expectedEntry + "\n"), std::string::npos) << result.out;
  }
}

TEST(Cli, PrefixOptionsReachBothDirections) {
  const auto forward = runWith(
      {"--section-prefix", "[S]", "--subsection-prefix=", "--version-name", "x"}, "==A\n-b");
  EXPECT_TRUE(
      forward.out.ends_with("OptionValue xA_0{0, \"[S]==A\"}\nOptionValue xA_1{0, \"-b\"}"));
  const auto back = runWith({"--to-changelog", "--section-prefix=[S]", "--version-name=x"},
                            "OptionValue xA_0{0, \"[S]==A\"}\nOptionValue xA_1{0, \"-b\"}");
  EXPECT_EQ(back.out, "==A\n-b");
}

TEST(Cli, RejectsInvalidUtf8WithItsOffset) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {"stray byte", {}, "==A\n-b\xff", "standard input is not valid UTF-8 (byte offset 6)"},
      {"encoded surrogate",
       {},
       "ab\xed\xa0\x80",
       "standard input is not valid UTF-8 (byte offset 2)"},
      {"overlong slash",
       {"--to-changelog"},
       "\xc0\xaf",
       "standard input is not valid UTF-8 (byte offset 0)"},
      {"truncated sequence", {}, "\xe2\x82", "standard input is not valid UTF-8 (byte offset 0)"},
      {"past U+10FFFF",
       {},
       "x\xf4\x90\x80\x80",
       "standard input is not valid UTF-8 (byte offset 1)"},
      {"option value",
       {"--cvar", "ok\x80"},
       "==A",
       "the value of --cvar is not valid UTF-8 (byte offset 2)"},
      {"option value after =",
       {"--section-prefix=\xfe"},
       "==A",
       "the value of --section-prefix is not valid UTF-8 (byte offset 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runWith(c.args, c.input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "varnholt-convert: " + c.message + "\n");
  }
}

TEST(Cli, UsageErrorsExitWithTwo) {
  const std::vector<std::string> cases[] = {
      {"--bogus"}, {"--cvar"}, {"stray"}, {"-x"}, {"--cvar", "a", "--cvar", "b"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    const auto result = runWith(args, kChangelog);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("varnholt-convert: ")) << result.err;
    EXPECT_NE(result.err.find("\nusage: varnholt-convert [--to-changelog]"), std::string::npos)
        << result.err;
  }
}

TEST(Cli, WarnsAboutMenuThatEnginesWouldReject) {
  const std::string changelog = "==New Maps\n-the \"Hard\" skill\n==A\n-x\n==A\n-y";
  const auto plain = runWith({"--quiet"}, changelog);
  struct Case {
    std::vector<std::string> args;
    int status;
    bool warns;
  };
  const Case cases[] = {{{}, 0, true},
                        {{"--quiet"}, 0, false},
                        {{"--strict"}, 3, true},
                        {{"--strict", "--quiet"}, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto result = runWith(c.args, changelog);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, plain.out);  // the MENUDEF is written the same in every case
    if (c.warns) {
      EXPECT_TRUE(result.err.starts_with(
          "varnholt-convert: line 1: warning: the section name \"New Maps\""))
          << result.err;
      EXPECT_NE(
          result.err.find("\nvarnholt-convert: line 2: warning: the line holds a double quote"),
          std::string::npos);
      EXPECT_NE(result.err.find("\nvarnholt-convert: line 5: warning: this section's identifiers"),
                std::string::npos);
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3);
    } else {
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST(Cli, CleanInputAndSettingsWarnings) {
  const auto clean = runWith({"--strict"}, kChangelog);
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
  const auto badCvar = runWith({"--cvar="}, kChangelog);
  EXPECT_EQ(badCvar.status, 0);
  EXPECT_TRUE(
      badCvar.err.starts_with("varnholt-convert: warning: the dummy console variable is empty"))
      << badCvar.err;
  // Value lists back to a changelog write no MENUDEF, so there is nothing to warn about.
  EXPECT_EQ(runWith({"--to-changelog", "--strict"}, "==New Maps \"x\"").status, 0);
}

TEST(Cli, HelpListsEveryOptionWithItsDefault) {
  const auto result = runWith({"--help"}, "");
  EXPECT_EQ(result.status, 0);
  for (const char* expected :
       {"--to-changelog", "--version-name TEXT=v1a", "--cvar TEXT=mod_menudef_changelog",
        "--section-prefix TEXT=\\cg", "--subsection-prefix TEXT=\\cj", "--version", "--quiet",
        "--strict", "Exit status"}) {
    EXPECT_NE(result.out.find(expected), std::string::npos) << expected;
  }
}

std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(VARNHOLT_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The man page writes each dash of an option as "\-".
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// --help, the README and the man page read their statuses and options from
// one list, so a status or option added in one place must show in all.
TEST(Cli, EveryStatusAndOptionIsDocumentedAlike) {
  const std::string help = runWith({"--help"}, "").out;
  const std::string readme = sourceFile("README.md");
  const std::string manPage = sourceFile("packaging/varnholt-convert.1");
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(manPage.empty());
  for (const auto& [status, meaning] : kExitStatuses) {
    SCOPED_TRACE(meaning);
    const std::string number = std::to_string(status);
    EXPECT_NE(help.find("  " + number + "  " + std::string(meaning) + "\n"), std::string::npos);
    EXPECT_NE(readme.find("| " + number + " | " + std::string(meaning) + " |"), std::string::npos);
    EXPECT_NE(manPage.find(".B " + number + "\n" + std::string(meaning) + "\n"), std::string::npos);
  }
  for (const OptionSpec& spec : optionTable()) {
    SCOPED_TRACE(spec.name);
    const std::string name(spec.name);
    EXPECT_NE(help.find(name), std::string::npos);
    EXPECT_NE(readme.find("[" + name), std::string::npos);
    EXPECT_NE(manPage.find(name), std::string::npos);
  }
}

TEST(Cli, PrintsItsVersion) {
  const auto result = runWith({"--version"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "varnholt-convert " VARNHOLT_TEST_VERSION "\n");
}

TEST(Cli, KeepsNulAndLargeInputIntact) {
  std::string input = "==A\n-a";
  input += '\0';
  input += "b";
  const auto result = runWith({}, input);
  EXPECT_TRUE(result.out.ends_with(std::string("{0, \"\\cj-a\0b\"}", 14)));

  std::string big;
  for (int i = 0; i < 200000; ++i)
    big += "OptionValue v1aS_" + std::to_string(i) + "{0, \"\\cj-x\"}\n";
  const auto back = runWith({"--to-changelog"}, big);
  EXPECT_EQ(back.out.size(), 200000u * 3 - 1);
}

}  // namespace
}  // namespace varnholt::cli
