/*
 * Drives the command-line tool through run(), with string streams in place of standard input,
 * output and error, and checks exit statuses, exact output and the wording of warnings and errors.
 * The statuses seen are 0 for success, 1 when input cannot be read or is not valid UTF-8 or output
 * cannot be written, 2 for usage errors, and 3 when --strict meets a warning. A fixture gives the
 * file cases a fresh folder of their own. Other tests read the README and man page from the source
 * tree and hold their statuses, options and worked examples to what run() does.
 */
#include "cli/convert.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace varnholt::cli {
namespace {

// What one run gave: its exit status and all it wrote to standard output and to standard error.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool with `input` as standard input and collects both output streams.
Outcome runWith(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = run(args, in, out, err);
  return {status, out.str(), err.str()};
}

// The converter's worked example without a final line break; kValueLists are the four value lists
// its default conversion ends with, and --to-changelog turns them back into kChangelog exactly.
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

// Forward, empty input still gives the menu's head and foot, ending with the rule's ",1" and the
// closing brace; backward it gives nothing at all.
TEST(Cli, EmptyInputGivesHeadAndFootOrNothing) {
  EXPECT_TRUE(runWith({}, "").out.ends_with("\",1\n}\n"));
  EXPECT_EQ(runWith({"--to-changelog"}, "").out, "");
}

// Each value is taken verbatim in both the "--opt value" and "--opt=value" forms, including empty
// values, leading dashes, "--", a later "=", blanks, commas and non-ASCII text; the version name
// is prefixed to each identifier.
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

// Going forward, the section prefix replaces the default one and an empty subsection prefix leaves
// items bare. Going back, the same section prefix and version name strip them again to give
// "==A\n-b".
TEST(Cli, PrefixOptionsReachBothDirections) {
  const auto forward = runWith(
      {"--section-prefix", "[S]", "--subsection-prefix=", "--version-name", "x"}, "==A\n-b");
  EXPECT_TRUE(
      forward.out.ends_with("OptionValue xA_0{0, \"[S]==A\"}\nOptionValue xA_1{0, \"-b\"}"));
  const auto back = runWith({"--to-changelog", "--section-prefix=[S]", "--version-name=x"},
                            "OptionValue xA_0{0, \"[S]==A\"}\nOptionValue xA_1{0, \"-b\"}");
  EXPECT_EQ(back.out, "==A\n-b");
}

// The offset counts bytes from the start of the input or of the option value and points at the
// first byte of the bad sequence: "==A\n-b" is 6 bytes, so the stray byte is at 6. Every case
// exits with 1 and writes no output.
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
  // An unknown long option, an option without its value, two positional arguments, an unknown
  // short option, and an option given twice; each exits with 2, writes no output, and follows the
  // message with the usage line.
  const std::vector<std::string> cases[] = {
      {"--bogus"}, {"--cvar"}, {"one", "two"}, {"-x"}, {"--cvar", "a", "--cvar", "b"}};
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
    // --quiet only silences the warnings and --strict only changes the status to 3, so the output
    // is the same in all four runs.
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
      // Exactly the three warnings, one line each, and nothing else on standard error.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3);
    } else {
      EXPECT_EQ(result.err, "");
    }
  }
}

// The warnings are found while the result is written and wait for it: many
// more than can wait in memory still come out whole and in order, and none
// comes out when the result cannot be written.
TEST(Cli, WarningsFollowTheResult) {
  std::string changelog;
  // Each "==New S…" section line draws one warning, so standard error must hold exactly one line
  // per section.
  constexpr int kSections = 70000;  // about 23 MB of warnings
  for (int i = 1; i <= kSections; ++i) changelog += "==New S" + std::to_string(i) + "\n";
  const auto result = runWith({"--strict"}, changelog);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), kSections);
  EXPECT_TRUE(result.err.starts_with("varnholt-convert: line 1: warning: the section name"));
  const std::size_t last = result.err.rfind("varnholt-convert: line ");
  // The last warning names the last line, which shows that the warnings kept their order.
  EXPECT_EQ(result.err.substr(last, 35), "varnholt-convert: line 70000: warni");

  std::istringstream in("==New Maps\n-x");
  // A stream without a buffer fails every write, so the result cannot be written: run() returns 1,
  // and the warning the input would draw never comes out.
  std::ostream broken(nullptr);
  std::ostringstream err;
  EXPECT_EQ(run({}, in, broken, err), 1);
  EXPECT_EQ(err.str(), "varnholt-convert: cannot write standard output\n");
}

// A clean changelog passes --strict with status 0, while an empty --cvar draws a warning that
// names no line yet keeps status 0.
TEST(Cli, CleanInputAndSettingsWarnings) {
  const auto clean = runWith({"--strict"}, kChangelog);
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
  const auto badCvar = runWith({"--cvar="}, kChangelog);
  EXPECT_EQ(badCvar.status, 0);
  EXPECT_TRUE(
      badCvar.err.starts_with("varnholt-convert: warning: the dummy console variable is empty"))
      << badCvar.err;
  // Value lists back to a changelog are not checked as MENUDEF: a line that
  // is no value list passes without a word.
  EXPECT_EQ(runWith({"--to-changelog", "--strict"}, "==New Maps \"x\"").status, 0);
}

// Each option that takes text shows its default after "=", as in "TEXT=v1a".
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

// Reads a source-tree file; each pass removes the backslash of the first "\-" left, keeping the
// dash, so the man page's option names read as in --help.
std::string sourceFile(const std::string& path) {
  std::string text = test::fileBytes(std::string(VARNHOLT_SOURCE_DIR) + "/" + path);
  // The man page writes each dash of an option as "\-".
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// --help, the README and the man page read their statuses and options from
// one list, so a status or option added in one place must show in all.
TEST(Cli, EveryStatusAndOptionIsDocumentedAlike) {
  // Every status from kExitStatuses must appear in each document's own layout: two-space columns
  // in --help, a table row in the README, a ".B" line in the man page; and every option of
  // optionTable must appear in all three.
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
  for (const OptionSpec& entry : optionTable()) {
    SCOPED_TRACE(entry.name);
    const std::string name(entry.name);
    EXPECT_NE(help.find(name), std::string::npos);
    EXPECT_TRUE(readme.find("[" + name) != std::string::npos ||
                readme.find("|" + name) != std::string::npos);
    EXPECT_NE(manPage.find(name), std::string::npos);
  }
  // --engine's help names every engine of the table, aliases too.
  const std::string engineHelp = help.substr(help.find("--engine"), 200);
  for (const EngineProfile& engine : engineProfiles()) {
    // A comma is appended so that every name, the last too, ends in one; empty pieces, such as
    // when there are no aliases, are skipped.
    std::string names = std::string(engine.key) + "," + std::string(engine.aliases) + ",";
    for (std::size_t comma; (comma = names.find(',')) != std::string::npos;
         names.erase(0, comma + 1)) {
      if (comma > 0) {
        EXPECT_NE(engineHelp.find(names.substr(0, comma)), std::string::npos) << names;
      }
    }
  }
}

// The indented block after the README's marker "<!-- worked example: NAME -->".
std::string workedExample(const std::string& readme, const std::string& name) {
  // Returns the block after the marker with four spaces of indent taken off each line, each line
  // ending in a line break; without the marker it returns an empty string.
  const std::string marker = "<!-- worked example: " + name + " -->\n";
  const std::size_t at = readme.find(marker);
  if (at == std::string::npos) return {};
  std::istringstream rest(readme.substr(at + marker.size()));
  // Empty lines inside the block belong to it; the first line that is not
  // indented ends it.
  std::string block, line, blanks;
  bool started = false;
  while (std::getline(rest, line)) {
    if (line.empty()) {
      if (started) blanks += "\n";
      continue;
    }
    if (!line.starts_with("    ")) break;
    started = true;
    block += blanks + line.substr(4) + "\n";
    blanks.clear();
  }
  return block;
}

// Every step of the README's worked example works as written: the build
// script's commands, run in a folder of their own, write the files it shows.
TEST(Cli, TheReadmesWorkedExampleWorksAsWritten) {
  // Runs the README's commands in a fresh folder named after this process, with CHANGELOG.txt
  // written there, and compares the files they produce with the README's blocks.
  const std::string readme = sourceFile("README.md");
  const std::string changelog = workedExample(readme, "CHANGELOG.txt");
  const std::string commands = workedExample(readme, "commands");
  ASSERT_FALSE(changelog.empty());
  ASSERT_FALSE(commands.empty());
  const auto folder = std::filesystem::temp_directory_path() /
                      ("varnholt-readme-example-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::ofstream(folder / "CHANGELOG.txt", std::ios::binary) << changelog;
  std::string joinedCommands = commands;
  // A backslash at the end of a line continues the command, so it and the line break become one
  // blank.
  for (std::size_t at; (at = joinedCommands.find("\\\n")) != std::string::npos;) {
    joinedCommands.replace(at, 2, " ");
  }
  std::istringstream lines(joinedCommands);
  std::size_t ran = 0;
  for (std::string command; std::getline(lines, command);) {
    // Words are split at blanks only, with no quoting, so a command with a quoted argument would
    // break apart here.
    std::istringstream words(command);
    std::vector<std::string> args{std::istream_iterator<std::string>(words), {}};
    ASSERT_FALSE(args.empty());
    ASSERT_EQ(args.front(), "varnholt-convert");
    args.erase(args.begin());
    std::istringstream in;
    std::ostringstream out, err;
    // Each command runs with empty standard input and must succeed without a word on standard
    // error.
    EXPECT_EQ(run(args, in, out, err), 0) << command;
    EXPECT_EQ(err.str(), "") << command;
    ++ran;
  }
  // The README's example must hold exactly three commands.
  EXPECT_EQ(ran, 3u);
  const auto content = [&](const char* name) { return test::fileBytes(folder / name); };
  EXPECT_EQ(content("cvarinfo.changelog"), workedExample(readme, "cvarinfo.changelog"));
  EXPECT_EQ(content("keyconf.changelog"), workedExample(readme, "keyconf.changelog"));
  // The README's block ends with a line break from workedExample, which is cut off before
  // comparing because the file ends right after its last value list.
  const std::string menuEnd = workedExample(readme, "menudef.changelog ends with");
  ASSERT_FALSE(menuEnd.empty());
  // The file ends without a line break after its last value list.
  EXPECT_TRUE(content("menudef.changelog").ends_with(menuEnd.substr(0, menuEnd.size() - 1)))
      << content("menudef.changelog");
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

// A folder of its own for the file cases, removed again afterwards.
class CliFiles : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/varnholt-cli-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string get(const std::string& name) const { return test::fileBytes(path(name)); }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                                  std::filesystem::directory_iterator()));
  }

  std::string dir_;
};

// Three spellings of the same run: the FILE then -o, --output= first, and --output with "--"
// ending the options. Standard input is not read, nothing goes to standard output, and the file
// equals what standard input gives.
TEST_F(CliFiles, ReadsFileAndWritesOutputWhole) {
  put("changelog.txt", kChangelog);
  const auto viaStdin = runWith({}, kChangelog);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{path("changelog.txt"), "-o", path("menu.txt")},
        {"--output=" + path("menu.txt"), path("changelog.txt")},
        {"--output", path("menu.txt"), "--", path("changelog.txt")}}) {
    SCOPED_TRACE(args.front());
    const auto result = runWith(args, "ignored");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(get("menu.txt"), viaStdin.out);
    // Only changelog.txt and menu.txt: the temporary file was renamed, not left beside.
    EXPECT_EQ(entries(), 2u);  // no temporary file left behind
  }
  // "-" as FILE reads standard input.
  EXPECT_EQ(runWith({"-"}, kChangelog).out, viaStdin.out);
}

TEST_F(CliFiles, FailuresKeepTheOldOutputAndNameTheFile) {
  put("menu.txt", "old content");
  put("bad.txt", "==A\n-\xff");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  // Input problems are found before the output is touched: with a bad input and a folder that does
  // not exist, the error names the input's bad UTF-8, not the folder.
  const Case cases[] = {
      {"missing input",
       {path("missing.txt"), "-o", path("menu.txt")},
       "cannot read " + path("missing.txt") + ": No such file or directory"},
      {"input is a folder",
       {dir_, "-o", path("menu.txt")},
       "cannot read " + dir_ + ": Is a directory"},
      {"invalid UTF-8",
       {path("bad.txt"), "-o", path("menu.txt")},
       path("bad.txt") + " is not valid UTF-8 (byte offset 5)"},
      {"output folder missing",
       {path("bad.txt"), "-o", path("no/such/menu.txt")},
       path("bad.txt") + " is not valid UTF-8 (byte offset 5)"},
      {"a cvar CVARINFO cannot define",
       {"--cvarinfo", "--cvar=my cvar", "-o", path("menu.txt")},
       "CVARINFO cannot define the console variable \"my cvar\": it holds characters other "
       "than ASCII letters, digits and \"_\""},
      {"an IWAD that is none",
       {"--iwad", path("bad.txt"), "-o", path("menu.txt")},
       "cannot take the small font of " + path("bad.txt") +
           ": it is not a WAD file (no IWAD or PWAD signature)"},
      {"a missing IWAD",
       {"--iwad", path("missing.wad"), "-o", path("menu.txt")},
       "cannot read " + path("missing.wad") + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runWith(c.args, kChangelog);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "varnholt-convert: " + c.message + "\n");
    // Every failure leaves the old output's bytes and no extra file in the folder.
    EXPECT_EQ(get("menu.txt"), "old content");
    EXPECT_EQ(entries(), 2u);
  }
  // With valid input, a folder that does not exist fails where the temporary file would be created
  // beside the output.
  const auto noFolder = runWith({"-o", path("no/such/menu.txt")}, kChangelog);
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_TRUE(noFolder.err.starts_with("varnholt-convert: cannot create a temporary file beside"))
      << noFolder.err;
}

// --problems-json: the warnings for a build's tools, one JSON object a line,
// the same ones as printed, bounded by the chosen engines.
TEST_F(CliFiles, WritesTheWarningsAsJsonLines) {
  const std::string changelog = "==S\n$HELLO\n-tab\\there";
  put("c\"l.txt", changelog);
  const std::string cvar =
      R"({"file":null,"line":null,"engines":["gzdoom","zandronum"],"severity":"warning",)"
      R"("message":"CVARINFO cannot define the dummy console variable \"a b\" (it holds )"
      R"(characters other than ASCII letters, digits and \"_\"), and without a definition every )"
      R"(entry shows \"Unknown\" in the game. Use a name of letters, digits and \"_\" that )"
      R"(starts with a letter."})";
  const std::string dollar =
      R"(,"line":2,"engines":["gzdoom"],"severity":"warning","message":"on GZDoom: the text )"
      R"(starts with \"$\", so in the game it is looked up in the string table (LANGUAGE) )"
      R"(instead of shown. Put a prefix or another character before it."})";
  const std::string tab = R"(,"line":3,"engines":["gzdoom","zandronum"],"severity":"warning",)"
                          R"("message":"the text holds \"\\t\", which the engine decodes: )";
  // The "file" member holds the path as given, with the double quote in the file's name escaped as
  // \".
  const std::string named = R"({"file":")" + dir_ + R"(/c\"l.txt")";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string file;  // the "file" member's start
    bool printed;      // the same warnings on standard error
  };
  const Case cases[] = {
      {"standard input", {}, 0, R"({"file":null)", true},
      {"a FILE, named as given", {path("c\"l.txt")}, 0, named, true},
      {"--quiet still writes it, --strict still fails",
       {"--quiet", "--strict"},
       3,
       R"({"file":null)",
       false},
      {"into a pk3", {"--pk3", path("c.pk3"), path("c\"l.txt")}, 0, named, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--engine=gzdoom,zandronum",
                                     "--subsection-prefix=", "--screens=1920x1080",
                                     "--problems-json", path("problems.json")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = runWith(args, changelog);
    EXPECT_EQ(result.status, c.status) << result.err;
    std::istringstream text(get("problems.json"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << get("problems.json");
    EXPECT_EQ(lines[0], c.file + dollar);
    EXPECT_TRUE(lines[1].starts_with(c.file + tab)) << lines[1];
    // The JSON log is written even under --quiet, and standard error then holds none of the
    // warnings.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.printed ? 2 : 0);
  }

  // A settings problem has no line; the way back logs as well.
  EXPECT_EQ(runWith({"--engine=gzdoom,zandronum", "--screens=1920x1080", "--cvar=a b", "--quiet",
                     "--problems-json", path("settings.json")},
                    "==S")
                .status,
            0);
  // A settings problem has null "file" and "line" members; nothing else is logged.
  EXPECT_EQ(get("settings.json"), cvar + "\n");
  // The conversion back writes its warnings to the log as well, with the line of the value list.
  runWith({"--to-changelog", "--problems-json", path("back.json")},
          "OptionValue v1aS_0{0, \"\\cg==S v1a\"}\n");
  EXPECT_TRUE(get("back.json").starts_with(R"({"file":null,"line":1,"engines":["gzdoom"],)"))
      << get("back.json");

  // Nothing to warn about: an empty file. A failed conversion writes none; a
  // log that cannot be written fails the run.
  EXPECT_EQ(runWith({"--problems-json", path("none.json")}, "==S\n-x").status, 0);
  EXPECT_TRUE(std::filesystem::exists(path("none.json")));
  EXPECT_EQ(get("none.json"), "");
  // A conversion that fails on invalid UTF-8 creates no log.
  EXPECT_EQ(runWith({"--problems-json", path("failed.json")}, "==S\n-\xff").status, 1);
  EXPECT_FALSE(std::filesystem::exists(path("failed.json")));
  // A log in a folder that does not exist makes the whole run fail with status 1 and the temporary
  // file's error.
  const auto unwritable = runWith({"--problems-json", path("no/such.json")}, "==S\n$x");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot create a temporary file beside " + path("no/such.json")),
            std::string::npos)
      << unwritable.err;
}

// By default --cvarinfo writes one "nosave" line for the variable. An engine set that holds an
// engine stopping at "nosave" gets "user noarchive" instead, while the other set keeps "nosave"
// and the default variable name.
TEST(Cli, CvarinfoAndMenuLink) {
  const auto cvarinfo = runWith({"--cvarinfo", "--cvar", "my_mod_log"}, "");
  EXPECT_EQ(cvarinfo.status, 0);
  EXPECT_EQ(cvarinfo.out, "nosave int my_mod_log = 0;\n");
  // Zandronum and ZDoom stop at start on "nosave".
  for (const char* engines : {"--engine=zandronum", "--engine=gzdoom,zdoom", "--engine=all"}) {
    const auto classic = runWith({"--cvarinfo", "--cvar", "my_mod_log", engines}, "");
    EXPECT_EQ(classic.out, "user noarchive int my_mod_log = 0;\n") << engines;
  }
  EXPECT_EQ(runWith({"--cvarinfo", "--engine=lzdoom,uzdoom"}, "").out,
            "nosave int mod_menudef_changelog = 0;\n");

  // A link where an engine lacks AddOptionMenu is refused, naming the way
  // that works everywhere.
  const auto refused = runWith({"--menu-link", "--engine=gzdoom,zandronum"}, kChangelog);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("--menu-link: Zandronum has no AddOptionMenu: the game stops at "
                             "start with \"Unknown keyword 'AddOptionMenu'\". Use --keyconf"),
            std::string::npos)
      << refused.err;

  // The link follows the value lists after an empty line: an AddOptionMenu block for OptionsMenu,
  // or for the menu named after "=", whose Submenu shows "<version> Changelog" and opens
  // "<version>Changelog".
  const auto linked = runWith({"--menu-link"}, kChangelog);
  EXPECT_TRUE(linked.out.ends_with(kValueLists +
                                   "\n\nAddOptionMenu \"OptionsMenu\"\n{\n\tSubmenu \"v1a "
                                   "Changelog\", \"v1aChangelog\"\n}\n"))
      << linked.out;
  const auto other = runWith({"--menu-link=HelpMenu", "--version-name=v2"}, "");
  EXPECT_TRUE(
      other.out.ends_with("}\n\nAddOptionMenu \"HelpMenu\"\n{\n\tSubmenu \"v2 "
                          "Changelog\", \"v2Changelog\"\n}\n"))
      << other.out;
  const auto dollar = runWith({"--menu-link", "--version-name=$v"}, kChangelog);
  EXPECT_NE(dollar.err.find("warning: the link's label \"$v Changelog\" starts with \"$\""),
            std::string::npos)
      << dollar.err;
  // Combinations of modes that exclude each other, unknown or empty engine names, a screen without
  // a height, and --no-colour-codes on its own are all usage errors.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--cvarinfo", "--to-changelog"},
        {"--menu-link", "--to-changelog"},
        {"--cvarinfo", "--menu-link"},
        {"--keyconf", "--cvarinfo"},
        {"--keyconf", "--menu-link"},
        {"--keyconf", "--to-changelog"},
        {"--engine=doom"},
        {"--engine="},
        {"--engine=gzdoom,"},
        {"--screens=1920"},
        {"--no-colour-codes"}}) {
    const auto result = runWith(args, kChangelog);
    EXPECT_EQ(result.status, 2) << args.front();
    EXPECT_EQ(result.out, "");
  }
  // The error lists the known engines with their aliases.
  EXPECT_NE(runWith({"--engine=doom"}, "")
                .err.find("known: gzdoom (uzdoom, vkdoom), lzdoom, zandronum, zdoom, all"),
            std::string::npos);
}

// A Markdown changelog converts as its notation twin does, and the warnings
// name the Markdown's lines; a FILE ending in .md is read as Markdown.
TEST(Cli, ReadsMarkdownChangelogs) {
  // The "#" title is dropped, "##" starts a section, "-" items keep their dash, and backticks go,
  // giving the notation it is compared with.
  const std::string markdown = "# Changelog\n\n## New Maps\n\n- Added `MAP01`\n- Say \"hi\"\n";
  const auto fromMarkdown = runWith({"--from=markdown"}, markdown);
  EXPECT_EQ(fromMarkdown.status, 0);
  EXPECT_EQ(fromMarkdown.out, runWith({}, "==New Maps\n-Added MAP01\n-Say \"hi\"").out);
  // Warnings name the Markdown's own lines, 3 and 6, not the lines of the notation.
  EXPECT_NE(
      fromMarkdown.err.find("varnholt-convert: line 3: warning: the section name \"New Maps\""),
      std::string::npos)
      << fromMarkdown.err;
  EXPECT_NE(
      fromMarkdown.err.find("varnholt-convert: line 6: warning: the line holds a double quote"),
      std::string::npos)
      << fromMarkdown.err;

  const std::string file = std::filesystem::temp_directory_path() /
                           ("varnholt-cli-" + std::to_string(getpid()) + "-CHANGELOG.md");
  std::ofstream(file, std::ios::binary) << markdown;
  // A FILE ending in ".md" is read as Markdown; --from=changelog overrides that and gives a
  // different result.
  EXPECT_EQ(runWith({file}, "").out, fromMarkdown.out);
  EXPECT_NE(runWith({"--from=changelog", file}, "").out, fromMarkdown.out);
  std::filesystem::remove(file);

  // An unknown --from value, and Markdown together with --to-changelog, are usage errors.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--from=html"}, {"--from=markdown", "--to-changelog"}}) {
    EXPECT_EQ(runWith(args, markdown).status, 2) << args.front();
  }
}

// The README's Markdown example gives the notation it shows.
TEST(Cli, TheReadmesMarkdownExampleHoldsTrue) {
  // With the same output options, the README's Markdown must convert exactly as the notation it
  // shows.
  const std::string readme = sourceFile("README.md");
  const std::string markdown = workedExample(readme, "CHANGELOG.md");
  const std::string notation = workedExample(readme, "its notation");
  ASSERT_FALSE(markdown.empty());
  ASSERT_FALSE(notation.empty());
  const std::vector<std::string> args = {"--safe-identifiers", "--as-typed", "--wrap",
                                         "--version-name", "hf12"};
  std::vector<std::string> fromMarkdown = args;
  fromMarkdown.push_back("--from=markdown");
  EXPECT_EQ(runWith(fromMarkdown, markdown).out, runWith(args, notation).out);
  const auto warned = runWith({"--from=markdown", "--version-name", "hf12"}, markdown);
  EXPECT_NE(warned.err.find("line 5: warning: the section name \"1.2.0 - 2026-05-01\" holds \".\""),
            std::string::npos)
      << warned.err;
}

// The README's example of what the classic engines' fonts show gives the
// warnings it shows, and it is the changelog the engines were run on.
TEST(Cli, TheReadmesGlyphsExampleHoldsTrue) {
  const std::string readme = sourceFile("README.md");
  const std::string changelog = workedExample(readme, "classic-glyphs changelog");
  const std::string warnings = workedExample(readme, "classic-glyphs warnings");
  ASSERT_FALSE(warnings.empty());
  // The README's changelog must equal the test data file, and with all engines its warnings must
  // equal the README's block byte for byte.
  EXPECT_EQ(changelog, test::testData("classic_glyphs_changelog.txt"));
  const auto result =
      runWith({"--engine=all", "--safe-identifiers", "--as-typed", "--wrap"}, changelog);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, warnings);
}

// With default settings, the key section is "<version> Changelog" and the key opens the changelog
// menu.
TEST(Cli, KeyconfAddsAKeyInEveryEngine) {
  const auto keys = runWith({"--keyconf"}, "");
  EXPECT_EQ(keys.status, 0);
  EXPECT_EQ(keys.out,
            "addkeysection \"v1a Changelog\" v1aChangelogKeys\n"
            "addmenukey \"Show the v1a changelog\" \"openmenu v1aChangelog\"\n");
  // Text after "=" is the key's label. The dot leaves the key section's name ("v21ChangelogKeys")
  // but stays in the menu that is opened.
  const auto labelled = runWith({"--keyconf=Read the news", "--version-name=v2.1"}, "");
  EXPECT_EQ(labelled.out,
            "addkeysection \"v2.1 Changelog\" v21ChangelogKeys\n"
            "addmenukey \"Read the news\" \"openmenu v2.1Changelog\"\n");
  // A label with a double quote or a ";", or a version name with a blank, cannot go into KEYCONF;
  // unlike usage errors, these exit with 1.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--keyconf=say \"hi\""},
                                               {"--keyconf=a;quit"},
                                               {"--keyconf", "--version-name=v 1"}}) {
    const auto refused = runWith(args, "");
    EXPECT_EQ(refused.status, 1) << args.front();
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(refused.err.starts_with("varnholt-convert: KEYCONF cannot take the key: "))
        << refused.err;
  }
}

// The engines' differences reach the warnings, named where only some
// engines have the problem.
TEST(Cli, WarnsPerEngine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string changelog;
    std::string warning;  // empty: none
  };
  // Every case exits with 0: a warning never changes the status without --strict. An empty
  // `warning` demands that standard error stays empty.
  const Case cases[] = {
      {"a $ text is looked up only where the engine does",
       {"--engine=gzdoom,zandronum", "--subsection-prefix="},
       "==S\n$HELLO",
       "line 2: warning: on GZDoom: the text starts with \"$\", so in the game it is looked up"},
      {"a non-ASCII character in a byte engine",
       {"--engine=all"},
       "==S\n-caf\u00e9",
       "line 2: warning: on Zandronum and ZDoom: the line holds \"\u00e9\", which the engine "
       "draws byte by byte: in the game it shows \"\u00e9\" as \"A\" and a gap."},
      {"the small font lacks it; its own pk3 has the capital of the other",
       {"--engine=lzdoom"},
       "==S\n-\u65e5\u00fc\u65e5",
       "line 2: warning: the line holds \"\u65e5\", which the small font lacks: in the game it "
       "shows \"\u65e5\" as a gap."},
      {"a colour letter the classic engines lack",
       {"--engine=gzdoom,zdoom"},
       "==S\n-\\cwwhite",
       "line 2: warning: on ZDoom: the line holds the colour code \"\\cw\", which the engine does "
       "not know: it gives no colour there. Use one of \\ca to \\cv."},
      {"octal escapes differ",
       {"--engine=gzdoom,zandronum"},
       "==S\n-\\101BC",
       "line 2: warning: on Zandronum: the text holds \"\\101\", which the engine decodes: in the "
       "game it shows as \"A\" and takes the character after it away"},
      {"a path's backslash starts a colour",
       {"--as-typed"},
       "==S\n-Delete mods\\changelog.pk3",
       "line 2: warning: the text holds \"\\ch\" right after \"s\", which starts a colour: in "
       "the game \"mods\\changelog.pk3\" shows as \"modsangelog.pk3\", from \"angelog.pk3\" on "
       "in Blue."},
      {"a colour code takes a whole character",
       {"--as-typed"},
       "==S\n-C:\\c\u00e9t\u00e9",
       "line 2: warning: the text holds \"\\c\u00e9\" right after \":\", which starts a colour: "
       "in the game \"-C:\\c\u00e9t\u00e9\" shows as \"-C:t\u00e9\", from \"t\u00e9\" on in "
       "another colour."},
      {"no colour codes show it as typed",
       {"--as-typed", "--no-colour-codes"},
       "==S\n-Delete mods\\changelog.pk3",
       ""},
      {"a doubled backslash in a prefix",
       {"--subsection-prefix=\\\\"},
       "==S\n-x",
       "warning: the subsection prefix holds \"\\\\\", which the engine decodes: in the game it "
       "shows as one backslash before every text."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runWith(c.args, c.changelog);
    EXPECT_EQ(result.status, 0);
    if (c.warning.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.warning), std::string::npos) << result.err;
    }
  }
  // Colour codes off: every backslash written to show, and the way back
  // gives the line as typed.
  const auto typed = runWith({"--as-typed", "--no-colour-codes"}, "==S\n-mods\\changelog.pk3");
  EXPECT_NE(typed.out.find("{0, \"\\cj-mods\\\\changelog.pk3\"}"), std::string::npos) << typed.out;
  // Skipping past "\n}\n" and the empty line after it leaves the value lists alone, which is what
  // the way back reads.
  const auto back = runWith({"--to-changelog", "--as-typed", "--no-colour-codes"},
                            typed.out.substr(typed.out.find("\n}\n") + 4));
  EXPECT_EQ(back.out, "==S\n-mods\\changelog.pk3");
}

// In every engine a continuation row starting with "-" reads as an item of
// its own: the row breaks at an earlier blank, the way back joins it byte
// for byte, and a row that cannot avoid the dash is warned about.
TEST(Cli, WrapKeepsADashOffAContinuationRow) {
  // The continuation row must not start with "-file": the break moves to the blank before "D:",
  // and nowhere does a row begin with two spaces and a dash.
  const std::string changelog =
      "==Installation\n-Portable builds: D:\\Doom\\tools\\launcher.exe -file changelog.pk3";
  const std::vector<std::string> options = {"--engine=all", "--safe-identifiers", "--as-typed",
                                            "--wrap"};
  const auto wrapped = runWith(options, changelog);
  EXPECT_EQ(wrapped.err, "");
  EXPECT_NE(wrapped.out.find("{0, \"\\cj-Portable builds: \"}\n"
                             "OptionValue v1aInstallation_1_w1{0, \"\\cj  D:\\\\Doom"),
            std::string::npos)
      << wrapped.out;
  EXPECT_EQ(wrapped.out.find("\\cj  -"), std::string::npos) << wrapped.out;
  std::vector<std::string> back = {"--to-changelog"};
  back.insert(back.end(), options.begin(), options.end());
  const std::string lists = wrapped.out.substr(wrapped.out.find("\n}\n") + 4);
  // With the same options, the way back joins the rows into the original line byte for byte.
  EXPECT_EQ(runWith(back, lists).out, changelog);

  // At width 6 the run of dashes cannot be kept off row 3, so that row draws a warning; the rows
  // still join back into the original.
  const auto dashes = runWith({"--wrap=6"}, "==S\n-x ----------");
  EXPECT_EQ(dashes.status, 0);
  EXPECT_NE(dashes.err.find("line 2: warning: row 3 of the wrapped line starts with \"-\", so in "
                            "the game it reads as an item of its own"),
            std::string::npos)
      << dashes.err << dashes.out;
  EXPECT_EQ(
      runWith({"--to-changelog", "--wrap"}, dashes.out.substr(dashes.out.find("\n}\n") + 4)).out,
      "==S\n-x ----------");
}

TEST(Cli, WrapsLongLinesAndJoinsThemBack) {
  // The long line is 76 characters: a dash, 70 a's, a blank and "tail".
  const std::string changelog = "==S\n-" + std::string(70, 'a') + " tail\n-short";
  const auto plain = runWith({}, changelog);
  EXPECT_NE(plain.err.find("line 2: warning: the game cuts the line at the screen's right edge: "
                           "it shows 58 of 76 characters on 1920x1080, 58 on 1920x1200 in "
                           "GZDoom."),
            std::string::npos)
      << plain.err;
  // On these smaller screens all 76 characters fit, so nothing is warned about.
  const auto laptop = runWith({"--screens=1366x768,1280x720"}, changelog);
  EXPECT_EQ(laptop.err, "") << "76 characters show whole on both";

  const auto wrapped = runWith({"--wrap"}, changelog);
  EXPECT_EQ(wrapped.status, 0);
  EXPECT_EQ(wrapped.err, "");
  // Continuation rows get "_w1", "_w2" and so on after the identifier and start with two blanks;
  // here 13 of the a's go on with "tail".
  EXPECT_NE(wrapped.out.find("OptionValue v1aS_1_w1{0, \"\\cj  aaaaaaaaaaaaa tail\"}"),
            std::string::npos)
      << wrapped.out;
  // Every chosen engine on every listed screen: the classic engines have
  // less room.
  const auto everywhere = runWith({"--wrap", "--engine=all"}, changelog);
  EXPECT_EQ(everywhere.err, "");
  EXPECT_NE(everywhere.out.find("v1aS_1{0, \"\\cj-" + std::string(36, 'a') +
                                "\"}\nOptionValue "
                                "v1aS_1_w1{0, \"\\cj  " +
                                std::string(34, 'a') +
                                " \"}\n"
                                "OptionValue v1aS_1_w2{0, \"\\cj  tail\"}"),
            std::string::npos)
      << everywhere.out;
  const auto narrow = runWith({"--wrap=10"}, changelog);
  EXPECT_NE(narrow.out.find("v1aS_1_w9{0, \"\\cj  tail\"}"), std::string::npos) << narrow.out;

  // Each wrapped result, whatever its width, joins back into the original changelog without a
  // warning.
  for (const auto& result : {wrapped, narrow, everywhere}) {
    const std::string lists = result.out.substr(result.out.find("\n}\n") + 4);
    const auto back = runWith({"--to-changelog", "--wrap"}, lists);
    EXPECT_EQ(back.out, changelog);
    EXPECT_EQ(back.err, "");
  }

  // Widths outside 3 to 100000, or not written as plain digits, are usage errors.
  for (const char* bad : {"--wrap=2", "--wrap=x", "--wrap=-5", "--wrap=100001", "--wrap=1e3"}) {
    const auto refused = runWith({bad}, changelog);
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_NE(refused.err.find("N must be a whole number of characters from 3 to 100000"),
              std::string::npos)
        << refused.err;
  }
}

TEST(Cli, OutputOptionsApplyBothWays) {
  // Quotes, backslashes, a trailing backslash and the version name inside the text give four
  // warnings in a plain run.
  const std::string changelog = "==New Maps\n-C:\\Games \"quoted\" v1a\\";
  const auto plain = runWith({}, changelog);
  EXPECT_EQ(std::count(plain.err.begin(), plain.err.end(), '\n'), 4) << plain.err;
  const auto both = runWith({"--safe-identifiers", "--as-typed", "--strict"}, changelog);
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.err, "");
  const std::size_t foot = both.out.find("\n}\n");
  // The way back needs --as-typed too to undo the escapes that --as-typed wrote.
  const auto back =
      runWith({"--to-changelog", "--as-typed", "--strict"}, both.out.substr(foot + 4));
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, changelog);
  // Without the option the way back keeps the escapes as they are written.
  EXPECT_EQ(runWith({"--to-changelog"}, both.out.substr(foot + 4)).out,
            "==New Maps\n-C:\\\\Games \\\"quoted\\\" v1\\x61\\x5C");
  // The way back warns where its removals take text out of an entry.
  const auto lossy = runWith({"--to-changelog", "--strict"}, "OptionValue v1aA_1{0, \"\\cj-v1a\"}");
  EXPECT_EQ(lossy.status, 3);
  EXPECT_TRUE(lossy.err.starts_with("varnholt-convert: line 1: warning: the text ")) << lossy.err;
  EXPECT_EQ(runWith({"--to-changelog", "--quiet"}, "OptionValue v1aA_1{0, \"\\cj-v1a\"}").err, "");
}

TEST(Cli, PrintsItsVersion) {
  const auto result = runWith({"--version"}, "");
  EXPECT_EQ(result.status, 0);
  // VARNHOLT_TEST_VERSION comes from the build, so the version printed must match it exactly.
  EXPECT_EQ(result.out, "varnholt-convert " VARNHOLT_TEST_VERSION "\n");
}

TEST(Cli, KeepsNulAndLargeInputIntact) {
  std::string input = "==A\n-a";
  input += '\0';
  input += "b";
  const auto result = runWith({}, input);
  // The length 14 is needed because the literal holds a NUL, which would end a plain C string; the
  // NUL passes into the value list unchanged.
  EXPECT_TRUE(result.out.ends_with(std::string("{0, \"\\cj-a\0b\"}", 14)));

  std::string big;
  for (int i = 0; i < 200000; ++i)
    big += "OptionValue v1aS_" + std::to_string(i) + "{0, \"\\cj-x\"}\n";
  const auto back = runWith({"--to-changelog"}, big);
  // Each value list gives "-x" and a line break, except the last, which has no line break: 200000
  // × 3 − 1 bytes.
  EXPECT_EQ(back.out.size(), 200000u * 3 - 1);
}

}  // namespace
}  // namespace varnholt::cli
