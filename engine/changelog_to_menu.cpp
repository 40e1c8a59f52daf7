#include "changelog_to_menu.h"

#include "detail/lines.h"
#include "detail/output.h"

namespace varnholt {

namespace {

constexpr std::string_view kRule = "===============================================================";
static_assert(kRule.size() == 63);

void putIdentifier(detail::Output& out, const ConversionSettings& settings,
                   const ChangelogWalker& walker) {
  out.put(settings.versionName);
  out.put(walker.sectionName());
  out.put("_");
  out.putDecimal(walker.counter());
}

template <class Lines>
void writeMenu(const ConversionSettings& settings, Lines lines, detail::Output& out) {
  out.put("OptionMenu \"");
  out.put(settings.versionName);
  out.put("Changelog\"\n{\n\tTitle \"");
  out.put(settings.versionName);
  out.put(" Changelog\"\n\tStaticText \"");
  out.put(kRule);
  out.put("\",1\n\tStaticText \"\"");

  ChangelogWalker entries;
  detail::forEachLine(lines, [&](std::string_view line, bool) {
    if (entries.step(line) == ChangelogWalker::Kind::Empty) {
      out.put("\n\tStaticText \"\"");
      return;
    }
    out.put("\n\tOption \"\", \"");
    out.put(settings.cvar);
    out.put("\", \"");
    putIdentifier(out, settings, entries);
    out.put("\"");
  });

  out.put("\n\tStaticText \"\"\n\tStaticText \"");
  out.put(kRule);
  out.put("\",1\n}\n");

  // A second walk with a fresh state gives every value list the identifier
  // of its menu entry.
  ChangelogWalker values;
  detail::forEachLine(lines, [&](std::string_view line, bool) {
    const auto kind = values.step(line);
    if (kind == ChangelogWalker::Kind::Empty) return;
    out.put("\nOptionValue ");
    putIdentifier(out, settings, values);
    out.put("{0, \"");
    out.put(kind == ChangelogWalker::Kind::Section ? settings.prefix1 : settings.prefix2);
    out.put(line);
    out.put("\"}");
  });
  out.finish();
}

}  // namespace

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

std::string changelogToMenu(const ConversionSettings& settings,
                            std::span<const std::string_view> content_list) {
  std::string finalcontent;
  detail::Output out(finalcontent);
  writeMenu(settings, content_list, out);
  return finalcontent;
}

void streamChangelogToMenu(const ConversionSettings& settings, std::string_view content,
                           const ChunkSink& sink) {
  std::string buffer;
  detail::Output out(buffer, &sink);
  writeMenu(settings, content, out);
}

}  // namespace varnholt
