/*
 * Works out a ConversionPlan from the settings once: the prefixes of each kind of line with their
 * widths in every wrap room's font, the rooms rows must fit, the classes of chosen engines that
 * draw and fit alike, and the frame's rule. The helpers run only from the constructor, and the
 * members they read must already be initialised when they run.
 */
#include "engine/detail/plan.h"

#include <algorithm>

namespace varnholt::detail {

namespace {

// The prefix and indent widths are pushed in the order of `rooms`, so entry i of each belongs to
// room i, measured in that room's font.
LineWriting writingWith(const std::string& prefix, std::span<const RowRoom> rooms, bool asTyped,
                        bool colourCodes) {
  LineWriting writing{prefix,
                      prefix + std::string(kContinuationIndent),
                      "{0, \"" + prefix,
                      {rooms, {}, {}, asTyped, colourCodes}};
  for (const RowRoom& room : rooms) {
    writing.rows.prefixUnits.push_back(writtenUnits(prefix, room.font));
    writing.rows.indentUnits.push_back(writtenUnits(kContinuationIndent, room.font));
  }
  return writing;
}

// Whether two engines draw every value text alike: the same glyphs from the
// same bytes, at the same advances.
bool drawAlike(const EngineProfile& a, const EngineProfile& b) {
  return a.font == b.font && a.drawsUtf8 == b.drawsUtf8 && a.octalDropsNext == b.octalDropsNext &&
         a.lastColourLetter == b.lastColourLetter && a.ownGlyphs == b.ownGlyphs &&
         a.pipeLostInTheMove == b.pipeLostInTheMove;
}

// The rooms a wrapped row must fit: with wrapRoom, that many units of
// GZDoom's font; with wrapToScreens, for each way the chosen engines draw,
// the narrowest room of theirs on the screens. Empty when the settings do not wrap.
std::vector<RowRoom> wrapRoomsOf(const ConversionSettings& settings) {
  // A fixed wrapRoom wins over wrapToScreens and gives exactly one room, in GZDoom's font.
  std::vector<RowRoom> rooms;
  if (settings.wrapRoom > 0) {
    rooms.push_back(
        {ValueFontMetrics(profileOf(Engine::GZDoom), settings.iwadFont), settings.wrapRoom, true});
    return rooms;
  }
  if (!settings.wrapToScreens) return rooms;
  for (const EngineProfile& engine : engineProfiles()) {
    if (!settings.engines.has(engine.engine)) continue;
    // Stays -1 when there are no screens, and then the engine adds no room.
    int room = -1;
    for (const GameScreen& screen : settings.screens) {
      const int here = entryRoom(engine, screen);
      room = room < 0 ? here : std::min(room, here);
    }
    if (room < 0) continue;
    // Engines that draw alike share one room, the narrowest of theirs: rooms of 300 and 280 give
    // one room of 280, kept with the first engine's font.
    const auto same = std::find_if(rooms.begin(), rooms.end(), [&](const RowRoom& r) {
      return drawAlike(r.font.engine(), engine);
    });
    if (same == rooms.end()) {
      rooms.push_back({ValueFontMetrics(engine, settings.iwadFont), room, false});
    } else {
      same->room = std::min(same->room, room);
    }
  }
  return rooms;
}

// The first engine of a class makes it; a later engine joins only when its rooms on every screen
// match and it draws alike.
std::vector<DrawClass> drawClassesOf(const ConversionSettings& settings, const IwadFont& iwad) {
  std::vector<DrawClass> classes;
  for (const EngineProfile& engine : engineProfiles()) {
    if (!settings.engines.has(engine.engine)) continue;
    std::vector<int> rooms;
    for (const GameScreen& screen : settings.screens) rooms.push_back(entryRoom(engine, screen));
    ValueFontMetrics font(engine, iwad);
    const auto same = std::find_if(classes.begin(), classes.end(), [&](const DrawClass& c) {
      return c.rooms == rooms && drawAlike(c.font.engine(), engine);
    });
    if (same != classes.end()) {
      same->engines.add(engine.engine);
      continue;
    }
    // With no screens the fewest room is 0.
    const int fewest = rooms.empty() ? 0 : *std::min_element(rooms.begin(), rooms.end());
    int mostPerAscii = 0;
    // Bytes 0 to 0x7e are measured here and 0x7f on its own after, so a char never steps past
    // 0x7f; the result is the widest any single ASCII byte can draw.
    for (char c = 0; c >= 0 && c < 0x7f; ++c) {
      mostPerAscii = std::max(mostPerAscii, font.unitsBound(std::string_view(&c, 1)));
    }
    mostPerAscii = std::max(mostPerAscii, font.unitsBound("\x7f"));
    std::size_t asciiBoundsOf = 0;
    // Ends at classes.size(), the new class's own index, when no earlier font bounds ASCII as this
    // one does.
    while (asciiBoundsOf < classes.size() && !classes[asciiBoundsOf].font.boundsAsciiAs(font)) {
      ++asciiBoundsOf;
    }
    classes.push_back({EngineSet(engine.engine), font, std::move(rooms), fewest,
                       writtenUnits(settings.prefix1, font), writtenUnits(settings.prefix2, font),
                       writtenUnits(kContinuationIndent, font), mostPerAscii, asciiBoundsOf});
  }
  return classes;
}

// The frame's "=" characters: as many as show whole everywhere, when it
// has to fit.
std::string ruleOf(const ConversionSettings& settings) {
  // Shortened only when wrapping to the screens without a fixed room, to the fewest '=' that fit
  // centred for any chosen engine on any screen.
  std::size_t length = kRuleLength;
  if (settings.wrapToScreens && settings.wrapRoom == 0) {
    for (const EngineProfile& engine : engineProfiles()) {
      if (!settings.engines.has(engine.engine)) continue;
      const int advance = ValueFontMetrics(engine, settings.iwadFont).glyph("=", '=').advance;
      for (const GameScreen& screen : settings.screens) {
        length = std::min(length, centredRowRoom(engine, screen, advance));
      }
    }
  }
  // At least one '=' even when some screen has no room.
  return std::string(std::max<std::size_t>(length, 1), '=');
}

}  // namespace

// Initialisers run in declaration order: wrapRooms_ comes before section_ and item_, which are
// written with it; removed_ reads versionName_ and both prefixes; drawClasses_ reads iwadFont_.
// Colour codes are off only when texts are as typed and noColourCodes is set.
ConversionPlan::ConversionPlan(const ConversionSettings& settings)
    : versionName_(settings.versionName),
      cvar_(settings.cvar),
      safeIdentifiers_(settings.safeIdentifiers),
      asTyped_(settings.asTyped),
      colourCodes_(!(settings.asTyped && settings.noColourCodes)),
      joinsRows_(settings.wraps()),
      iwadFont_(settings.iwadFont),
      wrapRooms_(wrapRoomsOf(settings)),
      section_(writingWith(settings.prefix1, wrapRooms_, asTyped_, colourCodes_)),
      item_(writingWith(settings.prefix2, wrapRooms_, asTyped_, colourCodes_)),
      removed_(removedPieces(versionName_, section_.prefix, item_.prefix)),
      engines_(settings.engines),
      screens_(settings.screens),
      drawClasses_(drawClassesOf(settings, iwadFont_)),
      rule_(ruleOf(settings)) {}

void ConversionPlan::appendIdentifierStem(std::string_view sectionName, std::size_t use,
                                          std::string& out) const {
  if (safeIdentifiers_) {
    appendSafeName(versionName_, true, out);
    appendSafeName(sectionName, versionName_.empty(), out);
  } else {
    out.append(versionName_);
    out.append(sectionName);
  }
  out.push_back('_');
  // A first use (0 or 1) adds nothing; use 3 adds "'r3_". Without safe identifiers `use` is
  // ignored.
  if (safeIdentifiers_ && use > 1) {
    out.append("'r");
    out.append(std::to_string(use));
    out.push_back('_');
  }
}

std::string_view ConversionPlan::escaped(std::string_view text, const LineWriting& writing,
                                         std::size_t row, std::string& buffer) const {
  // Row 0 is escaped after the bare prefix, later rows after the prefix and indent; the result
  // views `buffer`, so it holds only until `buffer` changes.
  buffer = escapeAsTyped(text, row == 0 ? writing.prefix : writing.continuedPrefix, removed_,
                         colourCodes_);
  return buffer;
}

}  // namespace varnholt::detail
