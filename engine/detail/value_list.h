// How the conversion back to a changelog reads one line: the known pieces
// removed, the section key and the entry's text. Shared by the conversion and
// its problem check, so that both read a line alike.
#pragma once

#include <string>
#include <string_view>

#include "engine/detail/menudef_text.h"
#include "engine/text_model.h"

namespace varnholt::detail {

// The line less every known piece, in order: "\t" (backslash, 't'),
// "OptionValue ", versionName, prefix1, prefix2 and "\"}". A line with none
// of them is used as it stands; otherwise one buffer holds the line from the
// first piece found on, and later pieces go from it in place, so even a huge
// line is held only once more. The view lasts until the next strip().
class ValueListStripper {
 public:
  explicit ValueListStripper(const ConversionSettings& settings);

  std::string_view strip(std::string_view line);

 private:
  RemovedPieces pieces_;
  std::string buffer_;
};

// The part of a stripped line before its first "_"; without one, the line
// less its last character.
std::string_view sectionKey(std::string_view stripped);

// The part of a stripped line after its first double quote; without one,
// the whole line.
std::string_view entryText(std::string_view stripped);

// The entry's text as the conversion back writes it: entryText, and with
// `asTyped` unescaped into `buffer`. The view points into `stripped` or
// `buffer`.
std::string_view textGoingBack(std::string_view stripped, bool asTyped, std::string& buffer);

// The text of a continuation row as the conversion back joins it to the
// line before: textGoingBack without the row's indent.
std::string_view continuedText(std::string_view stripped, bool asTyped, std::string& buffer);

}  // namespace varnholt::detail
