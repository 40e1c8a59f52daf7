// The walking state of the changelog notation, shared by the conversion and
// the problem check so that both see the same kinds, names and counters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace varnholt::detail {

// Feed it the lines in order. A line holding "==" is a section line: it sets
// the section name to the line less every "==" and the counter to 0. A line
// with no characters is empty and changes nothing. Any other line is an item
// and raises the counter by one. Before the first section the name is empty.
class ChangelogWalker {
 public:
  enum class Kind { Section, Empty, Item };

  // With `countRepeats`, the walker also counts how often each section name
  // has come (names compared without regard to ASCII case, the lines before
  // the first section being the first use of the empty name).
  explicit ChangelogWalker(bool countRepeats = false) : countRepeats_(countRepeats) {}

  Kind step(std::string_view line);

  // The current section name (`name`) and counter (`ver`); after step() they
  // are those of the line just stepped over.
  std::string_view sectionName() const { return name_; }
  std::size_t counter() const { return ver_; }
  // 1 for the first section of its name, 2 for the next, and so on; always 1
  // without countRepeats.
  std::size_t use() const { return use_; }

 private:
  std::string name_;
  std::size_t ver_ = 0;
  bool countRepeats_;
  bool started_ = false;
  std::size_t use_ = 1;
  std::unordered_map<std::string, std::size_t> uses_;
};

}  // namespace varnholt::detail
