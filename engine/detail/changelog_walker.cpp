/*
 * Classes each line stepped and updates the section name, counter and, with repeat counting, the
 * per-name use count.
 */
#include "engine/detail/changelog_walker.h"

#include "engine/text_ops.h"

namespace varnholt::detail {

ChangelogWalker::Kind ChangelogWalker::step(std::string_view line) {
  if (contains(line, "==")) {
    removeAllInto(line, "==", name_);
    ver_ = 0;
    if (countRepeats_) {
      started_ = true;
      use_ = ++uses_[lowerAscii(name_)];
    }
    return Kind::Section;
  }
  if (line.empty()) return Kind::Empty;
  if (countRepeats_ && !started_) {
    started_ = true;
    // Lines before any section count as the empty name's first use.
    uses_[""] = 1;
  }
  ++ver_;
  return Kind::Item;
}

}  // namespace varnholt::detail
