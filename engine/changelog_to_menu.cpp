#include "engine/changelog_to_menu.h"

#include "engine/detail/changelog_walker.h"
#include "engine/detail/menudef_text.h"
#include "engine/detail/output.h"

namespace varnholt {

namespace {

using detail::ChangelogWalker;

constexpr std::string_view kRule =
    "===============================================================";
static_assert(kRule.size() == 63);

// The walking state plus the identifier's fixed part (versionName, section
// name, "_"), rebuilt only when a section line starts a new section.
class IdentifierWalker {
 public:
  explicit IdentifierWalker(const ConversionSettings& settings) : settings_(settings) {
    rebuildStem();
  }

  ChangelogWalker::Kind step(std::string_view line) {
    const auto kind = walker_.step(line);
    if (kind == ChangelogWalker::Kind::Section) rebuildStem();
    return kind;
  }

  void putIdentifier(detail::Output& out) const {
    out.put(stem_);
    out.putDecimal(walker_.counter());
  }

 private:
  void rebuildStem() {
    stem_.clear();
    detail::appendIdentifierStem(settings_, walker_.sectionName(), stem_);
  }

  const ConversionSettings& settings_;
  ChangelogWalker walker_;
  std::string stem_;
};

void writeMenu(const ConversionSettings& settings, std::span<const std::string_view> lines,
               detail::Output& out) {
  out.put("OptionMenu \"");
  out.put(settings.versionName);
  out.put("Changelog\"\n{\n\tTitle \"");
  out.put(settings.versionName);
  out.put(" Changelog\"\n\tStaticText \"");
  out.put(kRule);
  out.put("\",1\n\tStaticText \"\"");

  const std::string entryHead = "\n\tOption \"\", \"" + settings.cvar + "\", \"";
  IdentifierWalker entries(settings);
  for (std::string_view line : lines) {
    if (entries.step(line) == ChangelogWalker::Kind::Empty) {
      out.put("\n\tStaticText \"\"");
      continue;
    }
    out.put(entryHead);
    entries.putIdentifier(out);
    out.put("\"");
  }

  out.put("\n\tStaticText \"\"\n\tStaticText \"");
  out.put(kRule);
  out.put("\",1\n}\n");

  // A second walk with a fresh state gives every value list the identifier
  // of its menu entry.
  const std::string sectionValueHead = "{0, \"" + settings.prefix1;
  const std::string itemValueHead = "{0, \"" + settings.prefix2;
  const auto removed =
      detail::removedPieces(settings.versionName, settings.prefix1, settings.prefix2);
  IdentifierWalker values(settings);
  for (std::string_view line : lines) {
    const auto kind = values.step(line);
    if (kind == ChangelogWalker::Kind::Empty) continue;
    const bool section = kind == ChangelogWalker::Kind::Section;
    out.put("\nOptionValue ");
    values.putIdentifier(out);
    out.put(section ? sectionValueHead : itemValueHead);
    if (settings.asTyped) {
      out.put(detail::escapeAsTyped(line, section ? settings.prefix1 : settings.prefix2, removed));
    } else {
      out.put(line);
    }
    out.put("\"}");
  }
}

}  // namespace

std::string changelogToMenu(const ConversionSettings& settings,
                            std::span<const std::string_view> content_list) {
  return detail::writtenWhole([&](detail::Output& out) { writeMenu(settings, content_list, out); });
}

void streamChangelogToMenu(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list, const ChunkSink& sink) {
  detail::writtenTo(sink, [&](detail::Output& out) { writeMenu(settings, content_list, out); });
}

}  // namespace varnholt
