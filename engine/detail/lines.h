// One way to walk lines, whether the caller has cut them already or hands the
// whole text: fn(line, isLast) is called for each line in order.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "text_model.h"

namespace varnholt::detail {

template <class Fn>
void forEachLine(std::span<const std::string_view> lines, Fn&& fn) {
  for (std::size_t i = 0; i < lines.size(); ++i) fn(lines[i], i + 1 == lines.size());
}

template <class Fn>
void forEachLine(std::string_view content, Fn&& fn) {
  LineReader reader(content);
  std::string_view line;
  while (reader.next(line)) fn(line, reader.atEnd());
}

}  // namespace varnholt::detail
