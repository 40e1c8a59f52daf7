#include "engine/text_model.h"

#include <algorithm>

#include "engine/detail/line_reader.h"

namespace varnholt {

std::vector<std::string_view> splitContentLines(std::string_view content) {
  std::vector<std::string_view> lines;
  // Most texts break at LF alone; counting them first spares the regrowth.
  lines.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
  detail::LineReader reader(content);
  std::string_view line;
  while (reader.next(line)) lines.push_back(line);
  return lines;
}

}  // namespace varnholt
