#include "engine/detail/wrap.h"

#include <algorithm>
#include <optional>

#include "engine/detail/menudef_text.h"
#include "engine/text_ops.h"

namespace varnholt::detail {

namespace {

// The text an engine draws from a line, and for each of its bytes where in
// the line the byte or sequence that gives it ends. Most lines hold nothing
// the engine reads apart: their text is the line itself, byte for byte.
struct DrawnLine {
  bool asWritten = true;
  std::string bytes;
  std::vector<std::size_t> ends;

  std::string_view text(std::string_view line) const { return asWritten ? line : bytes; }
  std::size_t endOf(std::size_t at) const { return asWritten ? at + 1 : ends[at]; }
};

// `line` as the engine reads it. Written as it stands, the scanner and the
// decoder take the value text as they would the whole line's; as typed, the
// engine shows every character as typed, a \c colour code aside. Either way
// the text ends at a NUL (and, as it stands, at a bare quote).
DrawnLine drawnLine(std::string_view line, bool asTyped, bool colourCodes, bool octalDropsNext) {
  DrawnLine drawn;
  const bool readApart = std::any_of(line.begin(), line.end(), [&](char c) {
    return c == '\\' || c == '\0' || (c == '"' && !asTyped);
  });
  if (!readApart) return drawn;
  drawn.asWritten = false;
  // No byte or sequence gives more than one byte drawn.
  drawn.bytes.resize(line.size());
  drawn.ends.resize(line.size());
  std::size_t count = 0;
  const auto add = [&](char c, std::size_t end) {
    drawn.bytes[count] = c;
    drawn.ends[count++] = end;
  };
  if (asTyped) {
    for (std::size_t i = 0; i < line.size() && line[i] != '\0'; ++i) {
      if (colourCodes && line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'c') {
        add('\x1c', i + 2);
        ++i;
      } else {
        add(line[i], i + 1);
      }
    }
  } else {
    // The scanned text takes the drawn one's place as it is decoded.
    std::size_t scanned = 0;
    forEachScannedByte(line, [&](char c, std::size_t end) {
      drawn.bytes[scanned] = c;
      drawn.ends[scanned++] = end;
    });
    const std::string scannedText = drawn.bytes.substr(0, scanned);
    forEachShownByte(scannedText, octalDropsNext,
                     [&](char c, std::size_t end) { add(c, drawn.ends[end - 1]); });
  }
  drawn.bytes.resize(count);
  drawn.ends.resize(count);
  return drawn;
}

// One character of a line as one room's font draws it.
struct RowCharacter {
  std::size_t end = 0;  // where in the line it ends
  int advance = 0;
  int needs = 0;  // what must fit for it to show: its advance, or its lit pixels
  bool blank = false;
  bool lineBreak = false;  // a decoded line break, after which the engine starts again at 0
  // The first character from here on that is no blank is a dash.
  bool dashAhead = false;
};

std::vector<RowCharacter> rowCharacters(std::string_view line, const DrawnLine& drawn,
                                        const RowRoom& room) {
  std::vector<RowCharacter> characters;
  characters.reserve(line.size());
  const std::string_view text = drawn.text(line);
  forEachDrawnCharacter(text, room.font, [&](char32_t c, std::string_view bytes) {
    const auto glyph = room.font.glyph(bytes, c);
    RowCharacter character;
    character.end =
        drawn.endOf(static_cast<std::size_t>(bytes.data() - text.data()) + bytes.size() - 1);
    character.advance = glyph.advance;
    character.blank = c == ' ';
    character.needs = character.blank || room.byAdvance ? glyph.advance : glyph.extent;
    character.lineBreak = c == '\n';
    character.dashAhead = c == '-';
    characters.push_back(character);
  });
  for (std::size_t k = characters.size(); k-- > 1;) {
    if (characters[k - 1].blank) characters[k - 1].dashAhead = characters[k].dashAhead;
  }
  return characters;
}

// Where one room stands while a row is measured.
struct RoomWalk {
  const RowRoom* room = nullptr;
  std::vector<RowCharacter> characters;
  std::size_t next = 0;  // the first character not yet measured
  int used = 0;
  // The end of the first character that did not fit, and whether it is a
  // blank (which may end the row past the edge, as it hides nothing).
  std::size_t overflowEnd = std::string_view::npos;
  bool overflowBlank = false;

  void startRow(std::size_t start, int lead) {
    next = static_cast<std::size_t>(
        std::upper_bound(characters.begin(), characters.end(), start,
                         [](std::size_t at, const RowCharacter& c) { return at < c.end; }) -
        characters.begin());
    used = lead;
    overflowEnd = std::string_view::npos;
    overflowBlank = false;
  }

  // Measures the characters that end by `end`; whether one ends there.
  bool measureTo(std::size_t end) {
    bool endsThere = false;
    while (next < characters.size() && characters[next].end <= end) {
      const RowCharacter& c = characters[next++];
      if (c.lineBreak) {
        used = 0;
      } else {
        if (overflowEnd == std::string_view::npos && used + c.needs > room->room) {
          overflowEnd = c.end;
          overflowBlank = c.blank;
        }
        used += c.advance;
      }
      endsThere = c.end == end;
    }
    return endsThere;
  }

  // Whether the row has room up to `end` here.
  bool fitsTo(std::size_t end) const {
    return overflowEnd == std::string_view::npos || (overflowEnd == end && overflowBlank);
  }

  // Whether the row after `end` would begin with a dash.
  bool dashNext() const { return next < characters.size() && characters[next].dashAhead; }
};

}  // namespace

int writtenUnits(std::string_view written, const ValueFontMetrics& font) {
  return advanceOf(decodeEngineText(scannedString(written), font.engine().octalDropsNext), font);
}

std::vector<std::string_view> wrapRows(std::string_view line, const RowCutting& cutting) {
  std::vector<std::string_view> rows;
  const std::span<const RowRoom> rooms = cutting.rooms;
  // No character takes more than its font's bound: most lines fit by it.
  bool fits = true;
  for (std::size_t r = 0; r < rooms.size() && fits; ++r) {
    fits = cutting.prefixUnits[r] + rooms[r].font.unitsBound(line) <= rooms[r].room;
  }
  if (fits) {
    rows.push_back(line);
    return rows;
  }

  std::vector<RoomWalk> walks(rooms.size());
  std::optional<DrawnLine> decoded, droppingNext;
  for (std::size_t r = 0; r < rooms.size(); ++r) {
    walks[r].room = &rooms[r];
    // Engines that decode alike share the text they draw.
    const bool dropping = rooms[r].font.engine().octalDropsNext;
    std::optional<DrawnLine>& drawn = dropping ? droppingNext : decoded;
    if (!drawn) drawn = drawnLine(line, cutting.asTyped, cutting.colourCodes, dropping);
    walks[r].characters = rowCharacters(line, *drawn, rooms[r]);
  }
  constexpr std::size_t none = std::string_view::npos;
  std::size_t start = 0;
  while (start < line.size()) {
    for (std::size_t r = 0; r < rooms.size(); ++r) {
      walks[r].startRow(start,
                        cutting.prefixUnits[r] + (rows.empty() ? 0 : cutting.indentUnits[r]));
    }
    // The places the row may end at: after a character in every room's
    // drawing (never inside one, nor inside or right after a colour code,
    // which belongs to what follows it), and, written as it stands, not
    // after a backslash, which would escape the closing quote.
    std::size_t first = none, lastFit = none, lastBlank = none, fitNoDash = none,
                blankNoDash = none;
    bool wholeRest = true;
    const std::vector<RowCharacter>& leading = walks[0].characters;
    for (std::size_t k = walks[0].next; k < leading.size(); ++k) {
      const std::size_t end = leading[k].end;
      bool here = !(line[end - 1] == '\\' && !cutting.asTyped);
      bool room = true;
      bool dash = false;
      for (RoomWalk& walk : walks) {
        here = walk.measureTo(end) && here;
        room = room && walk.fitsTo(end);
        dash = dash || walk.dashNext();
      }
      if (!room) wholeRest = false;
      if (!here) {
        if (!room && first != none) break;
        continue;
      }
      if (first == none) first = end;
      if (!room) break;
      lastFit = end;
      if (!dash) fitNoDash = end;
      if (leading[k].blank) {
        lastBlank = end;
        if (!dash) blankNoDash = end;
      }
    }
    if (wholeRest || first == none) {
      rows.push_back(line.substr(start));
      return rows;
    }
    // After the last blank that fits, else after the last character that
    // does; a break that would start the next row with a dash (which reads
    // as an item of its own) only where no other fits.
    std::size_t end = blankNoDash;
    for (const std::size_t choice : {fitNoDash, lastBlank, lastFit, first}) {
      if (end == none) end = choice;
    }
    rows.push_back(line.substr(start, end - start));
    start = end;
  }
  return rows;
}

bool beginsWithDash(std::string_view row, const RowCutting& cutting) {
  if (cutting.rooms.empty()) return false;
  const RowRoom& room = cutting.rooms[0];
  const DrawnLine drawn =
      drawnLine(row, cutting.asTyped, cutting.colourCodes, room.font.engine().octalDropsNext);
  bool dash = false;
  bool decided = false;
  forEachDrawnCharacter(drawn.text(row), room.font, [&](char32_t c, std::string_view) {
    if (decided || c == ' ') return;
    decided = true;
    dash = c == '-';
  });
  return dash;
}

bool isContinuationRow(std::string_view valueListLine) {
  const std::size_t open = valueListLine.find("{0, \"");
  if (open == std::string_view::npos) return false;
  std::size_t digits = open;
  while (digits > 0 && isAsciiDigit(valueListLine[digits - 1])) --digits;
  return digits < open && valueListLine.substr(0, digits).ends_with(kContinuationMark);
}

}  // namespace varnholt::detail
