#include "engine/menu_to_changelog.h"

#include <optional>

#include "engine/detail/menudef_text.h"
#include "engine/detail/output.h"
#include "engine/detail/value_list.h"
#include "engine/detail/wrap.h"

namespace varnholt {

namespace {

using detail::entryText;
using detail::sectionKey;

void writeChangelog(const ConversionSettings& settings, std::span<const std::string_view> lines,
                    detail::Output& out) {
  detail::ValueListStripper stripper(settings);
  std::string unescaped;
  // No value before the first line: only a change between two real keys
  // brings an empty line back.
  std::optional<std::string> previousKey;
  const bool joinRows = settings.wrapRoom > 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view stripped = stripper.strip(lines[i]);
    if (joinRows && detail::isContinuationRow(lines[i])) {
      out.put(detail::continuedText(stripped, settings.asTyped, unescaped));
      continue;
    }
    // Each line but the first starts on a new line: the same as a line
    // break after each line but the last, with continuation rows joined.
    if (i > 0) out.put("\n");
    const std::string_view key = sectionKey(stripped);
    if (previousKey && *previousKey != key) out.put("\n");
    if (!previousKey) previousKey.emplace();
    previousKey->assign(key);
    out.put(detail::textGoingBack(stripped, settings.asTyped, unescaped));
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

}  // namespace varnholt
