// Walks the lines of a text without copying them, cutting at the breaks that
// splitContentLines (engine/text_model.h) lists.
#pragma once

#include <cstddef>
#include <string_view>

namespace varnholt::detail {

class LineReader {
 public:
  explicit LineReader(std::string_view content) : content_(content) {}

  // Sets `line` to the next line (a view into the content) and returns true,
  // or returns false when every line has been read.
  bool next(std::string_view& line);

 private:
  std::string_view content_;
  std::size_t pos_ = 0;
};

}  // namespace varnholt::detail
