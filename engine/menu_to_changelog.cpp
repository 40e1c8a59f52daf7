#include "menu_to_changelog.h"

#include <optional>

#include "detail/output.h"

namespace varnholt {

namespace {

// The line less every known piece, in order. A piece that does not occur
// costs one search and no copy; two buffers take turns for the rest, so a
// long run of lines allocates nothing after the first few.
class Stripper {
 public:
  explicit Stripper(const ConversionSettings& settings)
      : pieces_{"\\t", "OptionValue ", settings.versionName, settings.prefix1, settings.prefix2,
                "\"}"} {}

  std::string_view strip(std::string_view line) {
    std::string_view current = line;
    std::string* spare = &a_;
    for (std::string_view piece : pieces_) {
      if (!removeAllIfPresent(current, piece, *spare)) continue;
      current = *spare;
      spare = spare == &a_ ? &b_ : &a_;
    }
    return current;
  }

 private:
  std::string_view pieces_[6];
  std::string a_;
  std::string b_;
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
  out.finish();
}

}  // namespace

std::string menuToChangelog(const ConversionSettings& settings,
                            std::span<const std::string_view> content_list) {
  std::string finalcontent;
  detail::Output out(finalcontent);
  writeChangelog(settings, content_list, out);
  return finalcontent;
}

void streamMenuToChangelog(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list, const ChunkSink& sink) {
  std::string buffer;
  detail::Output out(buffer, &sink);
  writeChangelog(settings, content_list, out);
}

}  // namespace varnholt
