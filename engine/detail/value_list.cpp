#include "engine/detail/value_list.h"

#include "engine/detail/text_ops.h"
#include "engine/detail/wrap.h"

namespace varnholt::detail {

ValueListStripper::ValueListStripper(const ConversionSettings& settings)
    : pieces_(removedPieces(settings.versionName, settings.prefix1, settings.prefix2)) {}

std::string_view ValueListStripper::strip(std::string_view line) {
  bool copied = false;
  for (std::string_view piece : pieces_.pieces) {
    if (piece.empty()) continue;
    if (!copied) {
      copied = removeAllIfPresent(line, piece, buffer_);
    } else {
      removeAllInPlace(buffer_, piece);
    }
  }
  return copied ? std::string_view(buffer_) : line;
}

std::string_view sectionKey(std::string_view stripped) {
  const std::size_t underscore = stripped.find('_');
  if (underscore != std::string_view::npos) return stripped.substr(0, underscore);
  return stripped.substr(0, lastCharacterStart(stripped));
}

std::string_view entryText(std::string_view stripped) {
  const std::size_t quote = stripped.find('"');
  return quote == std::string_view::npos ? stripped : stripped.substr(quote + 1);
}

std::string_view textGoingBack(std::string_view stripped, bool asTyped, std::string& buffer) {
  const std::string_view text = entryText(stripped);
  if (!asTyped) return text;
  buffer = unescapeAsTyped(text);
  return buffer;
}

std::string_view continuedText(std::string_view stripped, bool asTyped, std::string& buffer) {
  std::string_view text = textGoingBack(stripped, asTyped, buffer);
  if (text.starts_with(kContinuationIndent)) text.remove_prefix(kContinuationIndent.size());
  return text;
}

}  // namespace varnholt::detail
