#include "engine/changelog_to_menu.h"

#include <string>
#include <utility>

#include "engine/detail/changelog_walker.h"
#include "engine/detail/menudef_text.h"
#include "engine/detail/output.h"
#include "engine/detail/wrap.h"

namespace varnholt {

namespace {

using detail::ChangelogWalker;

constexpr std::string_view kRule =
    "===============================================================";
static_assert(kRule.size() == 63);

// The walking state plus the identifier's fixed part (versionName, section
// name, "_") with what stands before it, rebuilt only when a section line
// starts a new section.
class IdentifierWalker {
 public:
  // `before` is written ahead of each identifier.
  IdentifierWalker(const ConversionSettings& settings, std::string before)
      : settings_(settings), before_(std::move(before)), walker_(settings.safeIdentifiers) {
    rebuildStem();
  }

  ChangelogWalker::Kind step(std::string_view line) {
    const auto kind = walker_.step(line);
    if (kind == ChangelogWalker::Kind::Section) rebuildStem();
    return kind;
  }

  // What stands before the identifier of the line's row `row`, the
  // identifier (continuation rows add their mark and number) and `after`.
  void putIdentifier(detail::Output& out, std::size_t row, std::string_view after) const {
    out.put(stem_);
    if (row == 0) {
      out.putDecimalThen(walker_.counter(), after);
      return;
    }
    out.putDecimal(walker_.counter());
    out.put(detail::kContinuationMark);
    out.putDecimalThen(row, after);
  }

 private:
  void rebuildStem() {
    stem_ = before_;
    detail::appendIdentifierStem(settings_, walker_.sectionName(), walker_.use(), stem_);
  }

  const ConversionSettings& settings_;
  const std::string before_;
  ChangelogWalker walker_;
  std::string stem_;
};

// How many rows the settings give a section or item line.
std::size_t rowCount(const ConversionSettings& settings, std::span<const detail::RowRoom> rooms,
                     ChangelogWalker::Kind kind, std::string_view line) {
  if (rooms.empty()) return 1;
  return detail::wrapRows(line, detail::prefixOf(settings, kind), settings.asTyped, rooms,
                          !settings.noColourCodes)
      .size();
}

void writeMenu(const ConversionSettings& settings, std::span<const std::string_view> lines,
               detail::Output& out) {
  out.put("OptionMenu \"");
  out.put(settings.versionName);
  out.put("Changelog\"\n{\n\tTitle \"");
  out.put(settings.versionName);
  out.put(" Changelog\"\n\tStaticText \"");
  out.put(kRule);
  out.put("\",1\n\tStaticText \"\"");

  const std::vector<detail::RowRoom> rooms = detail::rowRooms(settings);
  IdentifierWalker entries(settings, "\n\tOption \"\", \"" + settings.cvar + "\", \"");
  for (std::string_view line : lines) {
    const auto kind = entries.step(line);
    if (kind == ChangelogWalker::Kind::Empty) {
      out.put("\n\tStaticText \"\"");
      continue;
    }
    const std::size_t rows = rowCount(settings, rooms, kind, line);
    for (std::size_t row = 0; row < rows; ++row) entries.putIdentifier(out, row, "\"");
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
  IdentifierWalker values(settings, "\nOptionValue ");
  for (std::string_view line : lines) {
    const auto kind = values.step(line);
    if (kind == ChangelogWalker::Kind::Empty) continue;
    const bool section = kind == ChangelogWalker::Kind::Section;
    const std::string& prefix = detail::prefixOf(settings, kind);
    const auto putValueList = [&](std::size_t row, std::string_view text) {
      values.putIdentifier(out, row, section ? sectionValueHead : itemValueHead);
      if (row > 0) out.put(detail::kContinuationIndent);
      if (settings.asTyped) {
        const std::string before =
            row == 0 ? prefix : prefix + std::string(detail::kContinuationIndent);
        out.put(detail::escapeAsTyped(text, before, removed, !settings.noColourCodes));
      } else {
        out.put(text);
      }
      out.put("\"}");
    };
    if (rooms.empty()) {
      putValueList(0, line);
      continue;
    }
    const auto rows =
        detail::wrapRows(line, prefix, settings.asTyped, rooms, !settings.noColourCodes);
    for (std::size_t row = 0; row < rows.size(); ++row) putValueList(row, rows[row]);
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
