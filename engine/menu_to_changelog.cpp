#include "engine/menu_to_changelog.h"

#include <optional>

#include "engine/detail/output.h"
#include "engine/detail/plan.h"
#include "engine/detail/value_list.h"
#include "engine/detail/wrap.h"

namespace varnholt {

namespace {

void writeChangelog(const ConversionSettings& settings, std::span<const std::string_view> lines,
                    detail::Output& out, const DoubtfulLineSink* doubtful = nullptr) {
  const detail::ConversionPlan plan(settings);
  detail::ValueListReader reader(plan);
  std::string unescaped;
  // No value before the first line: only a change between two real keys
  // brings an empty line back.
  std::optional<std::string> previousKey;
  const bool joinRows = plan.joinsRows();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const detail::ReadLine line = reader.read(lines[i]);
    const bool continuation = joinRows && detail::isContinuationRow(lines[i]);
    if (doubtful != nullptr && (!line.intact || continuation)) (*doubtful)(i);
    if (continuation) {
      out.put(detail::continuedText(line.text, plan.asTyped(), unescaped));
      continue;
    }
    // Each line but the first starts on a new line: the same as a line
    // break after each line but the last, with continuation rows joined.
    if (i > 0) out.put("\n");
    if (previousKey && *previousKey != line.key) out.put("\n");
    if (!previousKey) previousKey.emplace();
    previousKey->assign(line.key);
    out.put(detail::textGoingBack(line.text, plan.asTyped(), unescaped));
  }
}

}  // namespace

std::string menuToChangelog(const ConversionSettings& settings,
                            std::span<const std::string_view> content_list) {
  return detail::writtenWhole(
      [&](detail::Output& out) { writeChangelog(settings, content_list, out); });
}

void streamMenuToChangelog(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list, const ChunkSink& sink) {
  detail::writtenTo(sink,
                    [&](detail::Output& out) { writeChangelog(settings, content_list, out); });
}

void streamMenuToChangelog(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list, const ChunkSink& sink,
                           const DoubtfulLineSink& doubtful) {
  detail::writtenTo(
      sink, [&](detail::Output& out) { writeChangelog(settings, content_list, out, &doubtful); });
}

}  // namespace varnholt
