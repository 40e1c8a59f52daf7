#include "engine/menu_to_changelog.h"

#include <optional>

#include "engine/detail/output.h"
#include "engine/detail/text_ops.h"

namespace varnholt {

namespace {

using detail::lastCharacterStart;
using detail::removeAllIfPresent;
using detail::removeAllInPlace;

// The line less every known piece, in order. A line with none of them is
// used as it stands; otherwise one buffer holds the line from the first
// piece found on, and later pieces go from it in place, so even a huge line
// is held only once more.
class Stripper {
 public:
  explicit Stripper(const ConversionSettings& settings)
      : pieces_{"\\t", "OptionValue ", settings.versionName, settings.prefix1, settings.prefix2,
                "\"}"} {}

  std::string_view strip(std::string_view line) {
    bool copied = false;
    for (std::string_view piece : pieces_) {
      if (piece.empty()) continue;
      if (!copied) {
        copied = removeAllIfPresent(line, piece, buffer_);
      } else {
        removeAllInPlace(buffer_, piece);
      }
    }
    return copied ? std::string_view(buffer_) : line;
  }

 private:
  std::string_view pieces_[6];
  std::string buffer_;
};

std::string_view sectionKey(std::string_view stripped) {
  const std::size_t underscore = stripped.find('_');
  if (underscore != std::string_view::npos) return stripped.substr(0, underscore);
  return stripped.substr(0, lastCharacterStart(stripped));
}

std::string_view entryText(std::string_view stripped) {
  const std::size_t quote = stripped.find('"');
  return quote == std::string_view::npos ? stripped : stripped.substr(quote + 1);
}

void writeChangelog(const ConversionSettings& settings, std::span<const std::string_view> lines,
                    detail::Output& out) {
  Stripper stripper(settings);
  // No value before the first line: only a change between two real keys
  // brings an empty line back.
  std::optional<std::string> previousKey;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view stripped = stripper.strip(lines[i]);
    const std::string_view key = sectionKey(stripped);
    if (previousKey && *previousKey != key) out.put("\n");
    if (!previousKey) previousKey.emplace();
    previousKey->assign(key);
    out.put(entryText(stripped));
    if (i + 1 < lines.size()) out.put("\n");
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
