#include "engine/changelog_to_menu.h"

#include <string>
#include <utility>

#include "engine/detail/changelog_walker.h"
#include "engine/detail/output.h"
#include "engine/detail/plan.h"

namespace varnholt {

namespace {

using detail::ChangelogWalker;
using detail::ConversionPlan;

// The walking state plus the identifier's fixed part (versionName, section
// name, "_") with what stands before it, rebuilt only when a section line
// starts a new section.
class IdentifierWalker {
 public:
  // `before` is written ahead of each identifier.
  IdentifierWalker(const ConversionPlan& plan, std::string before)
      : plan_(plan), before_(std::move(before)), walker_(plan.safeIdentifiers()) {
    rebuildStem();
  }

  ChangelogWalker::Kind step(std::string_view line) {
    const auto kind = walker_.step(line);
    if (kind == ChangelogWalker::Kind::Section) rebuildStem();
    return kind;
  }

  // What stands before the identifier of the line's row `row`, the
  // identifier (continuation rows add their mark and number) and `after`.
  void putIdentifier(detail::Output& out, std::size_t row, std::string_view after) const {
    out.put(stem_);
    if (row == 0) {
      out.putDecimalThen(walker_.counter(), after);
      return;
    }
    out.putDecimal(walker_.counter());
    out.put(detail::kContinuationMark);
    out.putDecimalThen(row, after);
  }

 private:
  void rebuildStem() {
    stem_ = before_;
    plan_.appendIdentifierStem(walker_.sectionName(), walker_.use(), stem_);
  }

  const ConversionPlan& plan_;
  const std::string before_;
  ChangelogWalker walker_;
  std::string stem_;
};

void writeMenu(const ConversionPlan& plan, std::span<const std::string_view> lines,
               detail::Output& out) {
  out.put("OptionMenu \"");
  out.put(plan.versionName());
  out.put("Changelog\"\n{\n\tTitle \"");
  out.put(plan.versionName());
  out.put(" Changelog\"\n\tStaticText \"");
  out.put(plan.rule());
  out.put("\",1\n\tStaticText \"\"");

  IdentifierWalker entries(plan, "\n\tOption \"\", \"" + plan.cvar() + "\", \"");
  const bool wraps = !plan.wrapRooms().empty();
  for (std::string_view line : lines) {
    const auto kind = entries.step(line);
    if (kind == ChangelogWalker::Kind::Empty) {
      out.put("\n\tStaticText \"\"");
      continue;
    }
    const std::size_t rows = wraps ? plan.rowsOf(line, plan.writingOf(kind)).size() : 1;
    for (std::size_t row = 0; row < rows; ++row) entries.putIdentifier(out, row, "\"");
  }

  out.put("\n\tStaticText \"\"\n\tStaticText \"");
  out.put(plan.rule());
  out.put("\",1\n}\n");

  // A second walk with a fresh state gives every value list the identifier
  // of its menu entry.
  IdentifierWalker values(plan, "\nOptionValue ");
  std::string escaped;
  for (std::string_view line : lines) {
    const auto kind = values.step(line);
    if (kind == ChangelogWalker::Kind::Empty) continue;
    const detail::LineWriting& writing = plan.writingOf(kind);
    const auto putValueList = [&](std::size_t row, std::string_view text) {
      values.putIdentifier(out, row, writing.valueHead);
      if (row > 0) out.put(detail::kContinuationIndent);
      out.put(plan.written(text, writing, row, escaped));
      out.put("\"}");
    };
    if (!wraps) {
      putValueList(0, line);
      continue;
    }
    const auto rows = plan.rowsOf(line, writing);
    for (std::size_t row = 0; row < rows.size(); ++row) putValueList(row, rows[row]);
  }
}

}  // namespace

std::string changelogToMenu(const ConversionSettings& settings,
                            std::span<const std::string_view> content_list) {
  const ConversionPlan plan(settings);
  return detail::writtenWhole([&](detail::Output& out) { writeMenu(plan, content_list, out); });
}

void streamChangelogToMenu(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list, const ChunkSink& sink) {
  const ConversionPlan plan(settings);
  detail::writtenTo(sink, [&](detail::Output& out) { writeMenu(plan, content_list, out); });
}

}  // namespace varnholt
