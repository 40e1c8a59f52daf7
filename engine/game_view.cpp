#include "engine/game_view.h"

#include <algorithm>
#include <unordered_map>

#include "engine/detail/changelog_walker.h"
#include "engine/detail/menudef_text.h"
#include "engine/detail/plan.h"
#include "engine/menu_check.h"
#include "engine/screen_fit.h"
#include "engine/text_ops.h"

namespace varnholt {

namespace {

using detail::ChangelogWalker;

// Colours by name for \c[Name], as the engine's colour table spells them
// (compared without regard to case or blanks).
struct NamedColour {
  std::string_view name;
  TextColour colour;
};
constexpr NamedColour kColourNames[] = {
    {"brick", TextColour::Brick},
    {"tan", TextColour::Tan},
    {"gray", TextColour::Gray},
    {"grey", TextColour::Gray},
    {"green", TextColour::Green},
    {"brown", TextColour::Brown},
    {"gold", TextColour::Gold},
    {"red", TextColour::Red},
    {"blue", TextColour::Blue},
    {"orange", TextColour::Orange},
    {"white", TextColour::White},
    {"yellow", TextColour::Yellow},
    {"untranslated", TextColour::Untranslated},
    {"black", TextColour::Black},
    {"lightblue", TextColour::LightBlue},
    {"cream", TextColour::Cream},
    {"olive", TextColour::Olive},
    {"darkgreen", TextColour::DarkGreen},
    {"darkred", TextColour::DarkRed},
    {"darkbrown", TextColour::DarkBrown},
    {"purple", TextColour::Purple},
    {"darkgray", TextColour::DarkGray},
    {"darkgrey", TextColour::DarkGray},
    {"cyan", TextColour::Cyan},
    {"ice", TextColour::Ice},
    {"fire", TextColour::Fire},
    {"sapphire", TextColour::Sapphire},
    {"teal", TextColour::Teal},
};

// The option menu's own colours: values, the title and header rows.
constexpr TextColour kValueColour = TextColour::Gray;
constexpr TextColour kTitleColour = TextColour::Red;
constexpr TextColour kHeaderColour = TextColour::Gold;

TextColour namedColour(std::string_view name, TextColour otherwise) {
  std::string key;
  for (char c : lowerAscii(name)) {
    if (c != ' ') key.push_back(c);
  }
  for (const auto& [known, colour] : kColourNames) {
    if (known == key) return colour;
  }
  return otherwise;
}

bool isLateColour(TextColour colour) {
  return colour == TextColour::Ice || colour == TextColour::Fire ||
         colour == TextColour::Sapphire || colour == TextColour::Teal;
}

// Appends to `runs` a decoded text cut at its colour escapes (the byte 0x1C,
// then a letter, "[Name]" or another character, which gives `base`), from
// the colour `colour`, which it leaves as the text leaves it. A colour the
// engine does not know changes nothing.
void appendColourRuns(std::string_view shown, TextColour base, TextColour& colour,
                      std::vector<TextRun>& runs, const EngineProfile& engine) {
  std::string text;
  const auto flush = [&] {
    if (!text.empty()) runs.push_back({std::move(text), colour});
    text.clear();
  };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\x1c') {
      text.push_back(shown[i]);
      continue;
    }
    flush();
    if (i + 1 >= shown.size()) break;
    const char code = shown[++i];
    const char lower = static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
    if (lower >= 'a' && lower <= 'z') {
      if (lower <= engine.lastColourLetter) colour = static_cast<TextColour>(lower - 'a');
    } else if (code == '[') {
      const std::size_t close = shown.find(']', i);
      const std::size_t end = close == std::string_view::npos ? shown.size() : close;
      const TextColour named = namedColour(shown.substr(i + 1, end - i - 1), base);
      if (engine.knowsLateNamedColours || !isLateColour(named)) colour = named;
      i = end;
    } else {
      colour = base;
    }
  }
  flush();
}

std::vector<TextRun> colourRuns(std::string_view shown, TextColour base,
                                const EngineProfile& engine) {
  std::vector<TextRun> runs;
  TextColour colour = base;
  appendColourRuns(shown, base, colour, runs, engine);
  return runs;
}

void addProblem(std::string& to, const std::string& message) {
  if (!to.empty()) to += '\n';
  to += message;
}

}  // namespace

std::string_view colourName(TextColour colour) {
  constexpr std::string_view kNames[] = {
      "Brick", "Tan",    "Gray",       "Green",    "Brown",        "Gold",   "Red",
      "Blue",  "Orange", "White",      "Yellow",   "Untranslated", "Black",  "Light Blue",
      "Cream", "Olive",  "Dark Green", "Dark Red", "Dark Brown",   "Purple", "Dark Gray",
      "Cyan",  "Ice",    "Fire",       "Sapphire", "Teal",
  };
  return kNames[static_cast<std::size_t>(colour)];
}

Rgb rgbOf(TextColour colour) { return rangeOf(colour).back().end; }

namespace {

// The engines' text colour table (their textcolors.txt): each colour's
// stretches over the font's luminosity. Ice, Fire, Sapphire and Teal are
// not in that table's older form; they shade up from a fifth of their
// brightness.
constexpr ColourSegment kSegments[] = {
    {0, 256, {0x47, 0x00, 0x00}, {0xFF, 0xB8, 0xB8}},  // Brick
    {0, 256, {0x33, 0x2B, 0x13}, {0xFF, 0xEB, 0xDF}},  // Tan
    {0, 256, {0x27, 0x27, 0x27}, {0xEF, 0xEF, 0xEF}},  // Gray
    {0, 256, {0x0B, 0x17, 0x07}, {0x77, 0xFF, 0x6F}},  // Green
    {0, 256, {0x53, 0x3F, 0x2F}, {0xBF, 0xA7, 0x8F}},  // Brown
    {0, 256, {0x73, 0x2B, 0x00}, {0xFF, 0xFF, 0x73}},  // Gold
    {0, 256, {0x3F, 0x00, 0x00}, {0xFF, 0x00, 0x00}},  // Red
    {0, 256, {0x00, 0x00, 0x27}, {0x00, 0x00, 0xFF}},  // Blue
    {0, 256, {0x20, 0x00, 0x00}, {0xFF, 0x80, 0x00}},  // Orange
    {0, 256, {0x24, 0x24, 0x24}, {0xFF, 0xFF, 0xFF}},  // White
    {0, 64, {0x27, 0x27, 0x27}, {0x51, 0x51, 0x51}},   // Yellow
    {65, 207, {0x78, 0x49, 0x18}, {0xF3, 0xA7, 0x18}},
    {208, 256, {0xF3, 0xA8, 0x2A}, {0xFC, 0xD0, 0x43}},
    {0, 256, {0x2D, 0x2D, 0x2D}, {0xDF, 0xDF, 0xDF}},  // Untranslated, as a gray
    {0, 256, {0x13, 0x13, 0x13}, {0x50, 0x50, 0x50}},  // Black
    {0, 256, {0x00, 0x00, 0x73}, {0xB4, 0xB4, 0xFF}},  // Light Blue
    {0, 94, {0x6B, 0x47, 0x27}, {0xBF, 0x7B, 0x4B}},   // Cream
    {95, 256, {0xBF, 0x7B, 0x4B}, {0xFF, 0xBF, 0x9B}},
    {0, 256, {0x17, 0x1F, 0x07}, {0x7B, 0x7F, 0x50}},  // Olive
    {0, 256, {0x0B, 0x17, 0x07}, {0x43, 0x93, 0x37}},  // Dark Green
    {0, 256, {0x2B, 0x00, 0x00}, {0xAF, 0x2B, 0x2B}},  // Dark Red
    {0, 256, {0x1F, 0x17, 0x0B}, {0xA3, 0x6B, 0x3F}},  // Dark Brown
    {0, 256, {0x23, 0x00, 0x23}, {0xCF, 0x00, 0xCF}},  // Purple
    {0, 256, {0x23, 0x23, 0x23}, {0x8B, 0x8B, 0x8B}},  // Dark Gray
    {0, 256, {0x00, 0x1F, 0x1F}, {0x00, 0xF0, 0xF0}},  // Cyan
    {0, 256, {0x2D, 0x2F, 0x33}, {0xDF, 0xEF, 0xFF}},  // Ice
    {0, 256, {0x33, 0x23, 0x0D}, {0xFF, 0xB0, 0x40}},  // Fire
    {0, 256, {0x0D, 0x1D, 0x33}, {0x40, 0x90, 0xFF}},  // Sapphire
    {0, 256, {0x00, 0x2A, 0x26}, {0x00, 0xD0, 0xC0}},  // Teal
};

// Where each colour's stretches begin in kSegments, and the end.
constexpr std::size_t kFirstSegment[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,
                                         9,  10, 13, 14, 15, 16, 18, 19, 20,
                                         21, 22, 23, 24, 25, 26, 27, 28, std::size(kSegments)};

}  // namespace

std::span<const ColourSegment> rangeOf(TextColour colour) {
  const auto c = static_cast<std::size_t>(colour);
  return {kSegments + kFirstSegment[c], kSegments + kFirstSegment[c + 1]};
}

Rgb shadeOf(TextColour colour, int level) {
  const std::span<const ColourSegment> range = rangeOf(colour);
  // The first stretch that holds the level, else the last one looked at.
  const ColourSegment* stretch = &range.back();
  for (const ColourSegment& s : range) {
    if (s.low <= level && level <= s.high) {
      stretch = &s;
      break;
    }
  }
  const int along = ((level - stretch->low) << 8) / std::max(1, stretch->high - stretch->low);
  const auto mix = [along](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>(std::clamp((from * 256 + along * (to - from)) >> 8, 0, 255));
  };
  return {mix(stretch->start.red, stretch->end.red), mix(stretch->start.green, stretch->end.green),
          mix(stretch->start.blue, stretch->end.blue)};
}

std::vector<GameRow> gameMenu(const ConversionSettings& settings,
                              std::span<const std::string_view> content_list, Engine engine) {
  ConversionSettings inEngine = settings;
  inEngine.engines = EngineSet(engine);
  return gameMenu(settings, content_list, engine, findMenuProblems(inEngine, content_list));
}

std::vector<GameRow> gameMenu(const ConversionSettings& settings,
                              std::span<const std::string_view> content_list, Engine engine,
                              std::span<const MenuProblem> problems) {
  const detail::ConversionPlan plan(settings);
  const EngineProfile& profile = profileOf(engine);
  std::vector<GameRow> rows;
  rows.reserve(content_list.size() + 5);
  rows.push_back(
      {GameRow::Kind::Title, {{plan.versionName() + " Changelog", kTitleColour}}, 0, {}});
  rows.push_back({GameRow::Kind::Rule, {{plan.rule(), kHeaderColour}}, 0, {}});
  rows.push_back({GameRow::Kind::Empty, {}, 0, {}});

  // Each entry shows the text of the last value list of its identifier, as
  // the engine keeps only that one. Names meet only where the check found a
  // clash, so only then are the identifiers gathered.
  const auto concerns = [engine](const MenuProblem& p) { return p.engines.has(engine); };
  const bool clashes = std::any_of(problems.begin(), problems.end(), [&](const MenuProblem& p) {
    return p.kind == ProblemKind::DuplicateIdentifier && concerns(p);
  });
  struct Entry {
    std::size_t row;                     // in `rows`
    const detail::LineWriting* writing;  // the line's
    std::size_t part;                    // 0 for a line's first row, then its continuation rows
    std::string_view text;               // the row's part of the line
    std::string identifier;              // only when names clash
  };
  std::vector<Entry> entries;
  entries.reserve(content_list.size());
  std::vector<std::size_t> firstRowOf(content_list.size(), 0);
  std::unordered_map<std::string, std::size_t> lastOf;  // lower-case identifier to entry
  ChangelogWalker walker(plan.safeIdentifiers());
  for (std::size_t i = 0; i < content_list.size(); ++i) {
    const auto kind = walker.step(content_list[i]);
    firstRowOf[i] = rows.size();
    if (kind == ChangelogWalker::Kind::Empty) {
      rows.push_back({GameRow::Kind::Empty, {}, i + 1, {}});
      continue;
    }
    const detail::LineWriting* writing = &plan.writingOf(kind);
    const auto parts = plan.rowsOf(content_list[i], *writing);
    for (std::size_t part = 0; part < parts.size(); ++part) {
      Entry entry{rows.size(), writing, part, parts[part], {}};
      if (clashes) {
        plan.appendIdentifierStem(walker.sectionName(), walker.use(), entry.identifier);
        entry.identifier += std::to_string(walker.counter());
        if (part > 0) {
          entry.identifier += detail::kContinuationMark;
          entry.identifier += std::to_string(part);
        }
        lastOf[lowerAscii(entry.identifier)] = entries.size();
      }
      entries.push_back(std::move(entry));
      rows.push_back({GameRow::Kind::Entry, {}, i + 1, {}});
    }
  }

  // Most lines hold nothing the engine reads specially: they show after
  // their prefix's runs, in the colour the prefix leaves.
  struct PrefixLook {
    std::vector<TextRun> runs;
    TextColour colour = kValueColour;  // in force after the prefix
    bool plainAfter = false;           // a plain line after it shows as it stands
  };
  const auto look = [&](const std::string& prefix) {
    const std::string shown =
        detail::decodeEngineText(detail::scannedString(prefix), profile.octalDropsNext);
    PrefixLook result;
    appendColourRuns(shown, kValueColour, result.colour, result.runs, profile);
    result.plainAfter = prefix.find_first_of(std::string_view("\"\0", 2)) == std::string::npos &&
                        !prefix.ends_with('\\') && !shown.ends_with('\x1c');
    return result;
  };
  const PrefixLook sectionLook = look(plan.section().prefix);
  const PrefixLook itemLook = look(plan.item().prefix);
  // A byte loop: find_first_of would search the set once per character.
  const auto plainText = [](std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\\' || c == '"' || c == '\0' || c == '\x1c'; });
  };
  std::string escaped;
  const auto shownRuns = [&](const Entry& entry) {
    const detail::LineWriting& writing = *entry.writing;
    const PrefixLook& prefixLook = &writing == &plan.section() ? sectionLook : itemLook;
    const std::string_view indent = entry.part > 0 ? detail::kContinuationIndent : "";
    if (prefixLook.plainAfter && plainText(entry.text)) {
      std::vector<TextRun> runs = prefixLook.runs;
      std::string text = std::string(indent) + std::string(entry.text);
      if (!text.empty()) runs.push_back({std::move(text), prefixLook.colour});
      return runs;
    }
    const std::string written = (entry.part > 0 ? writing.continuedPrefix : writing.prefix) +
                                std::string(plan.written(entry.text, writing, entry.part, escaped));
    return colourRuns(
        detail::decodeEngineText(detail::scannedString(written), profile.octalDropsNext),
        kValueColour, profile);
  };
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const Entry& entry = entries[e];
    GameRow& row = rows[entry.row];
    const std::size_t shown = clashes ? lastOf[lowerAscii(entry.identifier)] : e;
    row.runs = shownRuns(entries[shown]);
    if (shown != e) {
      addProblem(row.problem, "in the game this row shows the text of line " +
                                  std::to_string(rows[entries[shown].row].line) +
                                  ", whose value list has the same name \"" +
                                  entries[shown].identifier + "\"");
    }
  }

  rows.push_back({GameRow::Kind::Empty, {}, 0, {}});
  rows.push_back({GameRow::Kind::Rule, {{plan.rule(), kHeaderColour}}, 0, {}});
  for (const MenuProblem& problem : problems) {
    if (!concerns(problem)) continue;
    addProblem(rows[problem.line == 0 ? 0 : firstRowOf[problem.line - 1]].problem, problem.message);
  }
  return rows;
}

ShownRow rowInRoom(const GameRow& row, const ValueFontMetrics& font, int room) {
  ShownRow shown;
  if (row.kind != GameRow::Kind::Entry) {
    shown.runs = row.runs;
    return shown;
  }
  std::string visible;
  for (const TextRun& run : row.runs) visible += run.text;
  const TextFit fit = fitInRoom(visible, font, room);
  shown.cut = fit.cut();
  if (!shown.cut) {
    shown.runs = row.runs;
    return shown;
  }
  std::size_t left = fit.shown;
  for (const TextRun& run : row.runs) {
    std::size_t end = 0;
    while (end < run.text.size() && left > 0) {
      nextCodePoint(run.text, end);
      --left;
    }
    if (end > 0) shown.runs.push_back({run.text.substr(0, end), run.colour});
    if (left == 0) break;
  }
  return shown;
}

}  // namespace varnholt
