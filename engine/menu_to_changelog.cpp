#include "menu_to_changelog.h"

#include <cstring>
#include <optional>

#include "detail/output.h"

namespace varnholt {

namespace {

// Drops every occurrence of `pattern` from `text` where it stands, left to
// right: what is kept moves down over what is dropped, and the search always
// runs ahead of the writing, on text not yet touched.
void removeAllInPlace(std::string& text, std::string_view pattern) {
  std::size_t hit = text.find(pattern);
  if (hit == std::string::npos) return;
  char* const data = text.data();
  std::size_t write = 0;
  std::size_t read = 0;
  for (; hit != std::string::npos; hit = text.find(pattern, read)) {
    std::memmove(data + write, data + read, hit - read);
    write += hit - read;
    read = hit + pattern.size();
  }
  std::memmove(data + write, data + read, text.size() - read);
  text.resize(write + (text.size() - read));
}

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
