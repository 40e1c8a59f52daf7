#include "engine/detail/changelog_walker.h"

#include "engine/detail/menudef_text.h"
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
    uses_[""] = 1;
  }
  ++ver_;
  return Kind::Item;
}

void appendIdentifierStem(const ConversionSettings& settings, std::string_view sectionName,
                          std::size_t use, std::string& out) {
  if (settings.safeIdentifiers) {
    appendSafeName(settings.versionName, true, out);
    appendSafeName(sectionName, settings.versionName.empty(), out);
  } else {
    out.append(settings.versionName);
    out.append(sectionName);
  }
  out.push_back('_');
  if (settings.safeIdentifiers && use > 1) {
    out.append("'r");
    out.append(std::to_string(use));
    out.push_back('_');
  }
}

}  // namespace varnholt::detail
