// A Markdown changelog turned into the notation: the table of what becomes
// what, held on the CommonMark cases that matter here, the Markdown's own
// lines in the warnings, and a Keep-a-Changelog file that gives the same
// MENUDEF as its twin written in the notation.
#include "markdown/markdown_changelog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/changelog_to_menu.h"
#include "engine/menu_check.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

using test::joined;

// Each case pairs a Markdown text with the notation it must become: "==" starts a section line,
// each leading dash is one level of list nesting, and a line with neither is a row under the
// section. An empty expected string means no lines at all.
TEST(Markdown, TurnsEachConstructIntoNotationLines) {
  struct Case {
    const char* name;
    std::string markdown;
    std::string changelog;
  };
  // Only level-2 headings start sections, and deeper headings become plain rows. Every section
  // after the first is preceded by an empty line. A hard break continues the item on a line
  // indented by two blanks instead of starting a new dash.
  const Case cases[] = {
      {"nothing before the first level-2 heading is shown",
       "# Title\n\nIntro text.\n\n- not yet\n\n## A\n- x", joined({"==A", "-x"})},
      {"a setext level-2 heading", "Release\n=======\n\nRelease 2\n---------\nText",
       joined({"==Release 2", "Text"})},
      {"the brackets of a version without a link definition go", "## [1.2.0] - 2026-05-01\n- x",
       joined({"==1.2.0 - 2026-05-01", "-x"})},
      {"a version linked by a definition keeps its text",
       "## [1.2.0] - 2026-05-01\n- x\n\n[1.2.0]: https://example.com/v1.2.0",
       joined({"==1.2.0 - 2026-05-01", "-x"})},
      {"an empty line between sections, groups as rows", "## A\n### Added\n- x\n## B\n#### Fixed",
       joined({"==A", "Added", "-x", "", "==B", "Fixed"})},
      {"nesting gives one dash a level", "## A\n- one\n  - two\n    - three\n- four",
       joined({"==A", "-one", "--two", "---three", "-four"})},
      {"ordered lists are lists too", "## A\n1. one\n2. two", joined({"==A", "-one", "-two"})},
      {"continuation and lazy continuation lines join with a blank",
       "## A\n- first\n  continued\nlazy", joined({"==A", "-first continued lazy"})},
      {"a further paragraph of an item keeps its dashes", "## A\n- one\n\n  more\n- two",
       joined({"==A", "-one", "-more", "-two"})},
      {"code spans with backticks inside", "## A\n- run `` a`b `` now",
       joined({"==A", "-run a`b now"})},
      {"escaped characters stay as written", "## A\n- \\*not\\* \\# \\[x\\]",
       joined({"==A", "-*not* # [x]"})},
      {"entities are decoded", "## A\n- Tom &amp; Jerry &copy; &#x41;",
       joined({"==A", "-Tom & Jerry \u00a9 A"})},
      {"nested emphasis gives its text", "## A\n- ***very*** _a **b** c_",
       joined({"==A", "-very a b c"})},
      {"a link keeps its text, not its address", "## A\n- see [the wiki](https://x.org \"t\")",
       joined({"==A", "-see the wiki"})},
      {"hard breaks continue on indented lines", "## A\n- one  \n  two\\\n  three",
       joined({"==A", "-one", "  two", "  three"})},
      {"a paragraph is an item line", "## A\nPlain words.", joined({"==A", "Plain words."})},
      {"a code block gives a line per line", "## A\n```\nx = 1\ny = 2\n```",
       joined({"==A", "x = 1", "y = 2"})},
      {"reference definitions and rules are not shown", "## A\n- x\n\n---\n\n[a]: http://a",
       joined({"==A", "-x"})},
      {"a line break character inside a text is a blank", "## A\n- a\u2028b",
       joined({"==A", "-a b"})},
      {"no level-2 heading, no lines", "# Only a title\n\nText", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = markdown::changelogFromMarkdown(c.markdown);
    EXPECT_EQ(result.changelog, c.changelog);
    // The conversion keeps one Markdown line number per notation line in sourceLines, so its size
    // must equal the number of content lines in the changelog.
    EXPECT_EQ(result.sourceLines.size(), splitContentLines(result.changelog).size());
  }
}

// The trailing comments give each string's Markdown line number, and those are the numbers the
// problems must report.
TEST(Markdown, LeavesOutWhatTheGameCannotShowAndSaysWhere) {
  const std::string markdown =
      "## A\n"                  // 1
      "- one ![shot](a.png)\n"  // 2
      "- two <b>bold</b>\n"     // 3
      "\n"                      // 4
      "<div>\n"                 // 5
      "raw\n"                   // 6
      "</div>\n"                // 7
      "\n"                      // 8
      "- a == b\n";             // 9
  const auto result = markdown::changelogFromMarkdown(markdown);
  EXPECT_EQ(result.changelog, joined({"==A", "-one ", "-two bold", "-a == b"}));
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const MenuProblem& p : result.problems) found.emplace_back(p.line, p.message);
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found[0].first, 2u);
  EXPECT_EQ(found[0].second, "the Markdown holds an image: it is left out of the changelog.");
  EXPECT_EQ(found[1].first, 3u);
  EXPECT_EQ(found[1].second,
            "the Markdown holds inline HTML (\"<b>\"): it is left out of the changelog.");
  EXPECT_EQ(found[3].first, 5u);
  EXPECT_EQ(found[4].first, 9u);
  // An "==" inside an item is only warned about, since the notation reads "==" as the mark of a
  // section line.
  EXPECT_NE(found[4].second.find("holds \"==\", which marks a section line"), std::string::npos);
}

// The engine's warnings name the Markdown's lines, not the notation's.
TEST(Markdown, WarningsNameTheMarkdownsLines) {
  const std::string markdown = "# T\n\n## New Maps\n\n### Added\n\n- say \"hi\"\n";
  const auto result = markdown::changelogFromMarkdown(markdown);
  const auto lines = splitContentLines(result.changelog);
  std::vector<std::size_t> named;
  // Each problem is copied so that toMarkdownLine can replace its notation line with the Markdown
  // line from sourceLines before it is collected.
  for (MenuProblem problem : findMenuProblems({}, lines)) {
    markdown::toMarkdownLine(problem, result.sourceLines);
    named.push_back(problem.line);
  }
  EXPECT_EQ(named, (std::vector<std::size_t>{3, 7}));  // the blank in the name, the quote
}

// The converted file must match its twin exactly. The MENUDEFs are compared with safe identifiers,
// texts as typed and every engine on, and the Markdown must raise no problems of its own.
TEST(Markdown, AKeepAChangelogFileGivesTheMenuOfItsNotationTwin) {
  const auto result = markdown::changelogFromMarkdown(test::testData("keep_a_changelog.md"));
  const std::string twin = test::testData("keep_a_changelog.txt");
  EXPECT_EQ(result.changelog, twin);
  ConversionSettings settings;
  settings.safeIdentifiers = true;
  settings.asTyped = true;
  settings.engines = EngineSet::all();
  EXPECT_EQ(changelogToMenu(settings, splitContentLines(result.changelog)),
            changelogToMenu(settings, splitContentLines(twin)));
  EXPECT_TRUE(result.problems.empty());
}

TEST(Markdown, KnowsItsFilesByName) {
  // Recognition goes by extension regardless of case, so a bare "md", ".mdx" and an empty path are
  // not Markdown.
  for (const char* name : {"CHANGELOG.md", "notes.markdown", "X.MD"}) {
    EXPECT_TRUE(markdown::isMarkdownPath(name)) << name;
  }
  for (const char* name : {"CHANGELOG.txt", "md", "a.mdx", ""}) {
    EXPECT_FALSE(markdown::isMarkdownPath(name)) << name;
  }
}

}  // namespace
}  // namespace varnholt
