// Texts the screen's right edge cuts: each engine draws a value from a fixed
// place in its font and at its menu's scale (engine/screen_fit.h).
#include <algorithm>

#include "engine/detail/checks.h"

namespace varnholt::detail {

// Whether every chosen engine has room for the line's text (each row's,
// when it is wrapped) on every screen. No character takes more than a
// font's widest advance a byte written, so most lines are known to fit by
// their length alone.
void WidthCheck::check(std::size_t number, const LineWriting& writing, std::string_view line,
                       ProblemList& problems) const {
  const bool section = &writing == &plan_.section();
  const std::span<const DrawClass> classes = plan_.drawClasses();
  const std::size_t bytes = line.size();
  const bool ascii = !holdsNonAscii(line);
  int lastBound = -1;
  const DrawClass* last = nullptr;
  const bool fitsEverywhere = std::all_of(classes.begin(), classes.end(), [&](const DrawClass& c) {
    const int around = (section ? c.sectionPrefixUnits : c.itemPrefixUnits) + c.indentUnits;
    const int perByte = ascii ? c.mostPerAsciiByte : c.font.mostUnitsPerByte();
    if (bytes * static_cast<std::size_t>(perByte) + static_cast<std::size_t>(around) <=
        static_cast<std::size_t>(c.fewestRoom)) {
      return true;
    }
    // Classes that differ only in how they draw UTF-8 give ASCII the
    // same bound.
    const bool sameAsLast = ascii && last != nullptr && last->asciiBoundsOf == c.asciiBoundsOf;
    const int bound = sameAsLast ? lastBound : c.font.unitsBound(line);
    last = &c;
    lastBound = bound;
    return around + bound <= c.fewestRoom;
  });
  if (fitsEverywhere) {
    if (!plan_.wrapRooms().empty()) checkRowStarts(number, writing, line, {}, problems);
    return;
  }
  const auto rows = plan_.rowsOf(line, writing);
  checkRows(number, writing, rows, problems);
  checkRowStarts(number, writing, line, rows, problems);
}

void WidthCheck::checkRows(std::size_t number, const LineWriting& writing,
                           std::span<const std::string_view> rows, ProblemList& problems) const {
  const std::span<const DrawClass> classes = plan_.drawClasses();
  std::string escaped;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    std::string written = row == 0 ? writing.prefix : writing.continuedPrefix;
    written += plan_.written(rows[row], writing, row, escaped);
    // What the game draws takes the written text's place: a long line is
    // held only once more (twice when the engines decode it differently).
    scanInPlace(written);
    // What each engine shows, engines that show the same named together.
    EngineTexts cuts;
    for (std::size_t k = 0; k < classes.size(); ++k) {
      const DrawClass& drawn = classes[k];
      std::string copy;
      const bool last = k + 1 == classes.size();
      if (!last) copy = written;
      std::string& shown = last ? written : copy;
      decodeEngineTextInPlace(shown, drawn.font.engine().octalDropsNext);
      // One measure tells the screens with room enough; only those that
      // cut the text are counted for the message.
      const int needed = roomNeeded(shown, drawn.font);
      if (needed <= drawn.fewestRoom) continue;
      std::string here;
      for (std::size_t s = 0; s < plan_.screens().size(); ++s) {
        if (needed <= drawn.rooms[s]) continue;
        const TextFit fit = fitInRoom(shown, drawn.font, drawn.rooms[s]);
        if (!fit.cut()) continue;
        here += here.empty() ? std::to_string(fit.shown) + " of " + std::to_string(fit.total) +
                                   " characters on "
                             : ", " + std::to_string(fit.shown) + " on ";
        here += plan_.screens()[s].label();
      }
      if (!here.empty()) cuts.add(std::move(here), drawn.engines);
    }
    if (cuts.empty()) continue;
    std::string message =
        rows.size() > 1 ? "row " + std::to_string(row + 1) + " of the wrapped line: " : "";
    message += "the game cuts the line at the screen's right edge: it shows " + cuts.joined() +
               ". Shorten the line, or turn on wrapping of long lines.";
    // The message names the engines itself.
    problems.addNaming(number, ProblemKind::CutAtScreenEdge, std::move(message), cuts.engines());
    return;
  }
}

// Wrapping keeps a dash off the start of a continuation row wherever a break
// that fits allows it; where none does, the row reads as an item of its own.
void WidthCheck::checkRowStarts(std::size_t number, const LineWriting& writing,
                                std::string_view line, std::span<const std::string_view> rows,
                                ProblemList& problems) const {
  // Only a dash, or an escape that gives one, can start such a row.
  if (line.find('-') == std::string_view::npos &&
      (plan_.asTyped() || line.find('\\') == std::string_view::npos)) {
    return;
  }
  std::vector<std::string_view> own;
  if (rows.empty()) {
    own = plan_.rowsOf(line, writing);
    rows = own;
  }
  for (std::size_t row = 1; row < rows.size(); ++row) {
    if (!beginsWithDash(rows[row], writing.rows)) continue;
    problems.add(number, ProblemKind::RowReadsAsItem,
                 "row " + std::to_string(row + 1) +
                     " of the wrapped line starts with \"-\", so in the game it reads as an item "
                     "of its own: no break that fits keeps the dash off the row's start. Put a "
                     "word without a dash before it, or shorten the line.");
    return;
  }
}

void checkFrame(const ConversionPlan& plan, ProblemList& problems) {
  const std::size_t length = plan.rule().size();
  // What each engine shows, engines that show the same named together.
  EngineTexts cuts;
  for (const EngineProfile& engine : engineProfiles()) {
    if (!plan.engines().has(engine.engine)) continue;
    const int advance = ValueFontMetrics(engine, plan.iwadFont()).glyph("=", '=').advance;
    std::string here;
    for (const GameScreen& screen : plan.screens()) {
      const std::size_t shown = centredRowShown(engine, screen, advance, length);
      if (shown == length) continue;
      here += here.empty()
                  ? std::to_string(shown) + " of " + std::to_string(length) + " \"=\" whole on "
                  : ", " + std::to_string(shown) + " on ";
      here += screen.label();
    }
    if (!here.empty()) cuts.add(std::move(here), EngineSet(engine.engine));
  }
  if (cuts.empty()) return;
  problems.addNaming(0, ProblemKind::FrameCut,
                     "the menu's frame, a row of " + std::to_string(length) +
                         " \"=\" above the lines and one below, is wider than the screen, "
                         "whose edges cut both rows at both ends: it shows " +
                         cuts.joined() +
                         ". Turn on wrapping of long lines to write a frame that fits.",
                     cuts.engines());
}

}  // namespace varnholt::detail
