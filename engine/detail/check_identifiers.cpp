// Names the MENUDEF reader cuts, and sections whose value lists share names.
#include "engine/detail/checks.h"
#include "engine/text_ops.h"

namespace varnholt::detail {

// A blank and bytes below 0x20 are described in words; any other byte, non-ASCII ones included, is
// shown in quotes as it stands.
std::string describeCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == ' ') return "a blank";
  if (byte < 0x20) return "a control character";
  return std::string("\"") + c + "\"";
}

// Nothing is reported with safe identifiers; otherwise the index that nameEnd returns picks the
// character named in the message.
void checkSectionName(const ConversionPlan& plan, std::size_t line, std::string_view name,
                      ProblemList& problems) {
  if (plan.safeIdentifiers()) return;
  if (const auto end = nameEnd(name)) {
    problems.add(line, ProblemKind::CutIdentifier,
                 "the section name \"" + std::string(name) + "\" holds " +
                     describeCharacter(name[*end]) +
                     ", where the engine ends a value list's name: the mod fails to load with a "
                     "script error (\"Expected '{'\"). Use only letters, digits and \"_\" in "
                     "section names, or turn on safe identifiers.",
                 Effect{true, Mend::SafeIdentifiers});
  }
}

// Replaces any open run without finishing it, so a run left open here is never recorded. A run
// opened by a section line uses that section's _0 identifier.
void SectionRuns::section(std::size_t line, std::string_view name) {
  run_ = Run{line, std::string(name), true, 0};
}

void SectionRuns::item(std::size_t line, std::size_t counter) {
  // Items before any section open an unnamed run that uses no _0 identifier.
  if (!run_) run_ = Run{line, "", false, 0};
  run_->lastCounter = counter;
}

void SectionRuns::finishRun(const ConversionPlan& plan, ProblemList& problems) {
  if (!run_) return;
  const Run& run = *run_;
  StemUse& seen = stems_[lowerAscii(run.name)];
  const bool usesItems = run.lastCounter >= 1;
  const std::optional<std::size_t>* earlier = nullptr;
  std::string clash;
  if (run.usesZero && seen.zero) {
    earlier = &seen.zero;
    clash = "0";
  } else if (usesItems && seen.items) {
    earlier = &seen.items;
    clash = "1";
  }
  if (earlier != nullptr && !plan.safeIdentifiers()) {
    const std::string identifier = plan.versionName() + run.name + "_" + clash;
    problems.add(run.line, ProblemKind::DuplicateIdentifier,
                 "this section's identifiers, from \"" + identifier +
                     "\" on, are also those of the section at line " + std::to_string(**earlier) +
                     " (the engine compares names without regard to case): in the game the "
                     "earlier section's lines show this section's texts. Give one of the two "
                     "another name, or turn on safe identifiers.",
                 Effect{false, Mend::SafeIdentifiers});
  }
  // Only the first line of each stem is kept, even when safe identifiers held back the report.
  if (run.usesZero && !seen.zero) seen.zero = run.line;
  if (usesItems && !seen.items) seen.items = run.line;
  run_.reset();
}

}  // namespace varnholt::detail
