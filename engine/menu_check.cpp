/*
 * Finds what the engines' menu reader would reject or misread, and what the conversion back would
 * drop, without writing either. A Checker builds one plan from the settings and reports settings
 * and frame problems as it is built. It then takes the lines in order: the walker sorts each line,
 * a new section closes the previous one's run, and each line passes the reader, glyph,
 * colour-code, quote and width checks into a problem list that passes them on to the sink. finish
 * must follow the last line. The vector overloads collect what reaches the sink, in order.
 */
#include "engine/menu_check.h"

#include "engine/detail/changelog_walker.h"
#include "engine/detail/checks.h"
#include "engine/detail/plan.h"

namespace varnholt {

namespace {

using detail::ChangelogWalker;

// Walks the lines and runs each check on each line, in the order the
// messages of one line come in. A section's problems wait until it ends,
// when a clash of its names with an earlier section's is known.
class Checker {
 public:
  // Members are built in the order they are declared, so plan_ exists before problems_ and the
  // checks that are handed it; reordering the fields below would give them a plan that is not yet
  // built.
  Checker(const ConversionSettings& settings, const ProblemSink& sink)
      : plan_(settings),
        problems_(plan_.engines(), sink),
        reader_(plan_),
        glyphs_(plan_),
        widths_(plan_),
        walker_(false) {
    // Settings and frame problems go in before any line's, so they come ahead of every line's
    // problems.
    detail::checkSettings(plan_, problems_);
    detail::checkFrame(plan_, problems_);
  }

  // A call of its own per line, never folded into the loop over them: a
  // WebAssembly engine puts a function's optimised code in place only
  // between its calls.
  [[gnu::noinline]] void line(std::size_t number, std::string_view text) {
    const auto kind = walker_.step(text);
    if (kind == ChangelogWalker::Kind::Empty) return;
    if (kind == ChangelogWalker::Kind::Section) {
      // The previous section's run closes before the new one is recorded, so its held problems,
      // with any name clash now known, are flushed ahead of this line's.
      finishRun();
      sections_.section(number, walker_.sectionName());
      detail::checkSectionName(plan_, number, walker_.sectionName(), problems_);
    } else {
      sections_.item(number, walker_.counter());
    }
    const detail::LineWriting& writing = plan_.writingOf(kind);
    // Worked out once and shared by the reader check and the colour-code check.
    const bool readerBytes = detail::holdsReaderBytes(text);
    reader_.nulAndLookup(number, writing, text, readerBytes, problems_);
    // Only lines that mayHold accepts get the full glyph check.
    if (glyphs_.mayHold(text)) glyphs_.check(number, text, problems_);
    if (readerBytes && plan_.colourCodes()) {
      detail::checkColourCodes(number, text, plan_.asTyped(), "the line", problems_);
    }
    reader_.quotesAndBackslashes(number, writing, text, readerBytes, problems_);
    widths_.check(number, writing, text, problems_);
  }

  // Must follow the last line, since the last section's problems are held until its run closes
  // here.
  void finish() { finishRun(); }

 private:
  void finishRun() {
    sections_.finishRun(plan_, problems_);
    problems_.flush();
  }

  const detail::ConversionPlan plan_;
  detail::ProblemList problems_;
  const detail::ReaderCheck reader_;
  detail::GlyphCheck glyphs_;
  const detail::WidthCheck widths_;
  ChangelogWalker walker_;
  detail::SectionRuns sections_;
};

}  // namespace

void findMenuProblems(const ConversionSettings& settings,
                      std::span<const std::string_view> content_list, const ProblemSink& sink) {
  Checker checker(settings, sink);
  // The checker numbers lines from 1.
  for (std::size_t i = 0; i < content_list.size(); ++i) checker.line(i + 1, content_list[i]);
  checker.finish();
}

std::vector<MenuProblem> findMenuProblems(const ConversionSettings& settings,
                                          std::span<const std::string_view> content_list) {
  std::vector<MenuProblem> problems;
  findMenuProblems(settings, content_list,
                   [&](MenuProblem&& problem) { problems.push_back(std::move(problem)); });
  return problems;
}

std::vector<MenuProblem> findChangelogProblems(const ConversionSettings& settings,
                                               std::span<const std::string_view> content_list) {
  std::vector<MenuProblem> problems;
  findChangelogProblems(settings, content_list,
                        [&](MenuProblem&& problem) { problems.push_back(std::move(problem)); });
  return problems;
}

void findChangelogProblems(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list,
                           const ProblemSink& sink) {
  const detail::ConversionPlan plan(settings);
  detail::GoingBackCheck check(plan, sink);
  // Unlike the menu check, the going-back check is given each line's index from 0.
  for (std::size_t i = 0; i < content_list.size(); ++i) check.line(i, content_list[i]);
}

void findChangelogProblems(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list,
                           std::span<const std::size_t> indices, const ProblemSink& sink) {
  const detail::ConversionPlan plan(settings);
  detail::GoingBackCheck check(plan, sink);
  // Each index picks its line directly, in the order the caller gives.
  for (const std::size_t i : indices) check.line(i, content_list[i]);
}

}  // namespace varnholt
