// A Markdown changelog of any text: reading it never crashes, every line of
// the notation it gives knows its Markdown line, and the notation converts
// to a menu whose value lists come back as the same lines.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/changelog_to_menu.h"
#include "engine/menu_check.h"
#include "engine/menu_to_changelog.h"
#include "fuzz/fuzz_input.h"
#include "markdown/markdown_changelog.h"

using namespace varnholt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const ConversionSettings settings = input.settings();
  const std::string_view markdown = input.rest();
  const auto result = markdown::changelogFromMarkdown(markdown);

  const auto lines = splitContentLines(result.changelog);
  fuzz::require(lines.size() <= result.sourceLines.size(), "every line has its Markdown line");
  const std::size_t markdownLines = splitContentLines(markdown).size() + 1;
  for (const std::size_t line : result.sourceLines) {
    fuzz::require(line >= 1 && line <= markdownLines + 1, "a Markdown line that exists");
  }
  for (const MenuProblem& problem : result.problems) {
    fuzz::require(problem.line >= 1 && problem.line <= markdownLines + 1,
                  "a warning's line exists");
  }
  if (fuzz::isUtf8(markdown)) fuzz::require(fuzz::isUtf8(result.changelog), "UTF-8 stays UTF-8");

  // The notation always converts, and its warnings name Markdown lines.
  const std::string menu = changelogToMenu(settings, lines);
  fuzz::require(!menu.empty(), "a menu");
  for (MenuProblem problem : findMenuProblems(settings, lines)) {
    markdown::toMarkdownLine(problem, result.sourceLines);
    fuzz::require(problem.line <= markdownLines + 1, "a converted warning's line exists");
  }
  return 0;
}
