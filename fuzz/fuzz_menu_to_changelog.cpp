// Value lists to changelog on any settings and content. What must hold: the
// streamed and the returned text agree; valid UTF-8 stays valid; and every
// input line gives one text, so the result has between N - 1 and 2(N - 1)
// line feeds for N lines (an empty line may stand before each but the
// first), none when there is no line, and is no longer than its input; with
// wrapping, continuation rows add to the line before instead. A line read in
// one scan reads as the removals themselves would read it, and the lines the
// conversion doubts hold every problem of the way back.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/detail/plan.h"
#include "engine/detail/value_list.h"
#include "engine/detail/wrap.h"
#include "engine/menu_check.h"
#include "engine/menu_to_changelog.h"
#include "fuzz/fuzz_input.h"

using namespace varnholt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const ConversionSettings settings = input.settings();
  const std::string_view content = input.rest();
  const auto lines = splitContentLines(content);
  const std::string changelog = menuToChangelog(settings, lines);

  const detail::ConversionPlan plan(settings);
  detail::ValueListReader fast(plan);
  detail::ValueListReader slow(plan);
  for (std::string_view line : lines) {
    const detail::ReadLine read = fast.read(line);
    const detail::ReadLine expected = slow.readByRemovals(line);
    fuzz::require(read.key == expected.key && read.text == expected.text,
                  "the one-scan reading agrees with the removals");
  }

  std::string streamed;
  std::vector<std::size_t> doubtful;
  streamMenuToChangelog(
      settings, lines, [&](std::string_view piece) { streamed += piece; },
      [&](std::size_t line) { doubtful.push_back(line); });
  fuzz::require(streamed == changelog, "streamed text equals returned text");

  // The engine's own UTF-8 check agrees with utfcpp's, byte for byte.
  const auto invalid = utf8::find_invalid(content.begin(), content.end());
  const auto offset = firstInvalidUtf8(content);
  fuzz::require(invalid == content.end()
                    ? !offset.has_value()
                    : offset == static_cast<std::size_t>(invalid - content.begin()),
                "UTF-8 checks agree");
  const Utf8Survey survey = surveyUtf8(content);
  const std::string_view surveyed = content.substr(0, survey.invalidAt.value_or(content.size()));
  fuzz::require(survey.invalidAt == offset &&
                    survey.lineFeeds == static_cast<std::size_t>(
                                            std::count(surveyed.begin(), surveyed.end(), '\n')),
                "the survey counts the LFs before the fault");

  // Unescaping a text written as typed may give any byte (\xFF).
  if (fuzz::isUtf8(content) && fuzz::allUtf8(settings) && !settings.asTyped) {
    fuzz::require(fuzz::isUtf8(changelog), "valid UTF-8 stays valid");
  }
  const auto feeds = static_cast<std::size_t>(std::count(changelog.begin(), changelog.end(), '\n'));
  if (lines.empty()) {
    fuzz::require(changelog.empty(), "no line, no text");
  } else {
    // Each line but the first starts a new line unless it is a continuation
    // row that joins the line before.
    std::size_t between = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (!settings.wraps() || !detail::isContinuationRow(lines[i])) ++between;
    }
    // Texts hold no line feed of their own: removing pieces from a line
    // cannot make one.
    fuzz::require(feeds >= between && feeds <= 2 * between, "one text per input line");
  }
  std::size_t inputBytes = 0;
  for (std::string_view line : lines) inputBytes += line.size();
  fuzz::require(changelog.size() <= inputBytes + feeds, "texts come only from the lines");
  const auto problems = findChangelogProblems(settings, lines);
  for (const MenuProblem& problem : problems) {
    fuzz::require(problem.line >= 1 && problem.line <= lines.size(), "a problem names its line");
  }
  std::size_t found = 0;
  findChangelogProblems(settings, lines, doubtful, [&](MenuProblem&& problem) {
    fuzz::require(found < problems.size() && problems[found].line == problem.line &&
                      problems[found].message == problem.message,
                  "the doubtful lines hold every problem");
    ++found;
  });
  fuzz::require(found == problems.size(), "the doubtful lines hold every problem");
  return 0;
}
