// Changelog to menu on any settings and content. What must hold whatever the
// bytes: the streamed and the returned text agree; the text starts with the
// menu head; valid UTF-8 in gives valid UTF-8 out; and, when no setting holds
// a line feed, there is one menu row per line and one value list per
// non-empty line, carrying the identifiers of the rows in the same order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/changelog_to_menu.h"
#include "fuzz/fuzz_input.h"

using namespace varnholt;

namespace {

using fuzz::require;

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

bool consume(std::string_view& text, std::string_view head) {
  if (!text.starts_with(head)) return false;
  text.remove_prefix(head.size());
  return true;
}

bool consumeTail(std::string_view& text, std::string_view tail) {
  if (!text.ends_with(tail)) return false;
  text.remove_suffix(tail.size());
  return true;
}

void checkRowsAndValueLists(const ConversionSettings& s, const std::vector<std::string_view>& lines,
                            std::string_view menu) {
  const auto outLines = linesOf(menu);
  const std::size_t nonEmpty = static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [](std::string_view l) { return !l.empty(); }));
  // 5 head lines, a row per line, 3 foot lines, then an empty line and the
  // value lists (or nothing after the foot's final LF).
  const std::size_t expected = 5 + lines.size() + 3 + (nonEmpty == 0 ? 1 : 1 + nonEmpty);
  require(outLines.size() == expected, "one row per line and one value list per non-empty line");

  std::vector<std::string_view> rowIds;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view row = outLines[5 + i];
    if (lines[i].empty()) {
      require(row == "\tStaticText \"\"", "empty line gives a static row");
      continue;
    }
    require(consume(row, "\tOption \"\", \"") && consume(row, s.cvar) && consume(row, "\", \"") &&
                consumeTail(row, "\""),
            "row names the cvar");
    rowIds.push_back(row);
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::string_view value = outLines[5 + lines.size() + 4 + k];
    require(
        consume(value, "OptionValue ") && consumeTail(value, "\"}") && consumeTail(value, lines[i]),
        "value list holds the line");
    const std::string head = std::string(rowIds[k]) + "{0, \"";
    require(value == head + s.prefix1 || value == head + s.prefix2,
            "value list carries its row's identifier, then a prefix");
    require(rowIds[k].starts_with(s.versionName), "identifier starts with the version name");
    ++k;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const ConversionSettings settings = input.settings();
  const std::string_view content = input.rest();
  const auto lines = splitContentLines(content);
  const std::string menu = changelogToMenu(settings, lines);

  std::string streamed;
  streamChangelogToMenu(settings, lines, [&](std::string_view piece) { streamed += piece; });
  fuzz::require(streamed == menu, "streamed text equals returned text");

  const std::string head = "OptionMenu \"" + settings.versionName + "Changelog\"\n{\n\tTitle \"" +
                           settings.versionName + " Changelog\"\n\tStaticText \"";
  fuzz::require(menu.starts_with(head), "menu head first");
  if (fuzz::isUtf8(content) && fuzz::allUtf8(settings)) {
    fuzz::require(fuzz::isUtf8(menu), "valid UTF-8 stays valid");
  }
  const bool settingsHoldLf =
      (settings.versionName + settings.cvar + settings.prefix1 + settings.prefix2).find('\n') !=
      std::string::npos;
  if (!settingsHoldLf) checkRowsAndValueLists(settings, lines, menu);
  return 0;
}
