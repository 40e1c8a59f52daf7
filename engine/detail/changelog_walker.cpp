#include "engine/detail/changelog_walker.h"

#include "engine/detail/menudef_text.h"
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

void appendIdentifierStem(const ConversionSettings& settings, std::string_view sectionName,
                          std::string& out) {
  if (settings.safeIdentifiers) {
    appendSafeName(settings.versionName, true, out);
    appendSafeName(sectionName, settings.versionName.empty(), out);
  } else {
    out.append(settings.versionName);
    out.append(sectionName);
  }
  out.push_back('_');
}

}  // namespace varnholt::detail
