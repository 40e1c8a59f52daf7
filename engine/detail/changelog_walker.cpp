#include "engine/detail/changelog_walker.h"

#include "engine/detail/text_ops.h"

namespace varnholt::detail {

ChangelogWalker::Kind ChangelogWalker::step(std::string_view line) {
  if (contains(line, "==")) {
    removeAllInto(line, "==", name_);
    ver_ = 0;
    return Kind::Section;
  }
  if (line.empty()) return Kind::Empty;
  ++ver_;
  return Kind::Item;
}

}  // namespace varnholt::detail
