// Changelog to menu on any settings and content. What must hold whatever the
// bytes: the streamed and the returned text agree; the text starts with the
// menu head; valid UTF-8 in gives valid UTF-8 out; and, when no setting holds
// a line feed, there is one menu row per line and one value list per
// non-empty line, carrying the identifiers of the rows in the same order;
// and, wrapped, each line comes back from its rows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/changelog_to_menu.h"
#include "engine/detail/menudef_text.h"
#include "engine/menu_check.h"
#include "engine/menu_to_changelog.h"
#include "engine/screen_fit.h"
#include "engine/text_ops.h"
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
    const std::string& prefix = varnholt::contains(lines[i], "==") ? s.prefix1 : s.prefix2;
    const std::string head = std::string(rowIds[k]) + "{0, \"" + prefix;
    require(consume(value, "OptionValue ") && consume(value, head) && consumeTail(value, "\"}"),
            "value list carries its row's identifier, then its prefix");
    require(s.asTyped ? detail::unescapeAsTyped(value) == lines[i] : value == lines[i],
            "value list holds the line");
    std::string versionStem;
    if (s.safeIdentifiers) {
      detail::appendSafeName(s.versionName, true, versionStem);
      require(!detail::nameEnd(rowIds[k]).has_value(), "a safe identifier is one name");
    } else {
      versionStem = s.versionName;
    }
    require(rowIds[k].starts_with(versionStem), "identifier starts with the version name");
    ++k;
  }
}

// Sound settings drawn from any: a version name that no escape and no
// prefix holds, colour codes as prefixes, safe identifiers.
ConversionSettings soundSettings(const ConversionSettings& drawn) {
  ConversionSettings sound;
  sound.versionName = "v";
  for (char c : drawn.versionName) {
    if (c >= '0' && c <= '9') sound.versionName += c;
  }
  // Colour letters from g to u: none is a hex digit, "c", "x" or the "v" of
  // the version name, so no setting occurs inside another or an escape.
  const auto colour = [](const std::string& from) {
    return from.empty()
               ? std::string()
               : "\\c" + std::string(
                             1, static_cast<char>('g' + static_cast<unsigned char>(from[0]) % 15));
  };
  sound.prefix1 = colour(drawn.prefix1);
  sound.prefix2 = colour(drawn.prefix2);
  sound.safeIdentifiers = true;  // a quote in a plain identifier would end the text early
  return sound;
}

// The value lists of a menu, cut at LF alone: removing "==" from a stray
// byte pair can leave a NEL inside an identifier.
std::vector<std::string_view> valueListsOf(std::string_view menu) {
  auto lists = linesOf(menu.substr(menu.find("\n}\n") + 3));
  lists.erase(lists.begin());  // the empty line after the foot
  if (lists.size() == 1 && lists[0].empty()) lists.clear();
  return lists;
}

// With both options and sound settings, texts written as typed come back
// as typed, every one of them.
void checkAsTypedComesBack(const ConversionSettings& drawn,
                           const std::vector<std::string_view>& lines) {
  ConversionSettings sound = soundSettings(drawn);
  sound.asTyped = true;
  const std::string menu = changelogToMenu(sound, lines);
  // Cut at LF alone: removing "==" from a stray byte pair can leave a NEL
  // inside an identifier.
  const auto valueLists = linesOf(std::string_view(menu).substr(menu.find("\n}\n") + 3));
  std::size_t k = 1;  // after the empty line that follows the foot
  for (std::string_view line : lines) {
    if (line.empty()) continue;
    require(k < valueLists.size(), "a value list per line");
    const std::string_view one[] = {valueLists[k++]};
    require(menuToChangelog(sound, one) == line, "a text written as typed comes back as typed");
  }
}

// Wrapped with sound settings, every line comes back exactly wherever it
// does unwrapped (always as typed), every row has room in the game or
// holds a single character after its indent, and a continuation row that
// starts with a dash (and reads as an item) is warned about.
void checkWrapComesBack(const ConversionSettings& drawn,
                        const std::vector<std::string_view>& lines) {
  ConversionSettings wrapped = soundSettings(drawn);
  wrapped.asTyped = drawn.asTyped;
  wrapped.noColourCodes = drawn.noColourCodes;
  wrapped.wrapRoom = drawn.wrapRoom;
  wrapped.wrapToScreens = drawn.wrapToScreens;
  wrapped.engines = drawn.engines;
  ConversionSettings whole = wrapped;
  whole.wrapRoom = 0;
  whole.wrapToScreens = false;
  // The lines warned about for a row that starts with a dash.
  std::vector<bool> warned(lines.size() + 1);
  if (wrapped.wrapRoom > 0) {
    for (const MenuProblem& problem : findMenuProblems(wrapped, lines)) {
      if (problem.kind == ProblemKind::RowReadsAsItem) warned[problem.line] = true;
    }
  }
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    const std::string_view line = lines[number - 1];
    if (line.empty()) continue;
    const std::string_view one[] = {line};
    const std::string menu = changelogToMenu(wrapped, one);
    const auto lists = valueListsOf(menu);
    const std::string unwrapped = changelogToMenu(whole, one);
    if (wrapped.asTyped || menuToChangelog(whole, valueListsOf(unwrapped)) == line) {
      require(menuToChangelog(wrapped, lists) == line, "wrapped rows join into the line");
    }
    if (wrapped.wrapRoom == 0) continue;  // rows fit the screens: the warnings check that
    bool dashRow = false;
    for (std::size_t row = 1; row < lists.size(); ++row) {
      const std::string_view list = lists[row];
      const std::size_t open = list.find("{0, \"");
      if (open == std::string_view::npos || !list.ends_with("\"}")) continue;
      const std::string drawn = detail::decodeEngineText(
          detail::scannedString(list.substr(open + 5, list.size() - open - 7)));
      // The first character shown that is no blank, past the colour codes.
      for (std::size_t i = 0; i < drawn.size();) {
        if (drawn[i] == '\x1c') {
          const std::size_t close = drawn.find(']', i);
          if (i + 1 < drawn.size() && drawn[i + 1] == '[') {
            i = close == std::string::npos ? drawn.size() : close + 1;
          } else if (++i < drawn.size()) {
            nextCodePoint(drawn, i);
          }
        } else if (drawn[i] == ' ') {
          ++i;
        } else {
          dashRow = dashRow || drawn[i] == '-';
          break;
        }
      }
    }
    require(dashRow == warned[number],
            "a continuation row starts with a dash exactly where it is warned");
    for (std::string_view list : lists) {
      const std::size_t open = list.find("{0, \"");
      require(open != std::string_view::npos && list.ends_with("\"}"), "a row is a value list");
      const std::string_view written = list.substr(open + 5, list.size() - open - 7);
      const std::string drawn = detail::decodeEngineText(detail::scannedString(written));
      const TextFit fit = fitInRoom(
          drawn, ValueFontMetrics(profileOf(Engine::GZDoom), freedoomFont()), wrapped.wrapRoom);
      // Or it holds one character after its indent, and the backslashes
      // before it, which cannot end a row.
      const auto backslashes =
          static_cast<std::size_t>(std::count(drawn.begin(), drawn.end(), '\\'));
      require(!fit.cut() || fit.total <= 3 + backslashes, "a row has room");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const ConversionSettings drawn = input.settings();
  ConversionSettings settings = drawn;
  settings.wrapRoom = 0;
  settings.wrapToScreens = false;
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
  checkAsTypedComesBack(settings, lines);
  if (drawn.wraps()) checkWrapComesBack(drawn, lines);
  for (const MenuProblem& problem : findMenuProblems(drawn, lines)) {
    require(problem.line <= lines.size(), "a problem names a line or the settings");
  }
  return 0;
}
