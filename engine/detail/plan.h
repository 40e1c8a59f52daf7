// What a conversion's settings come to, worked out once before the first
// line: how names are made, how a line's text is written and cut into rows,
// the frame, and the fonts and rooms of the engines that draw it. The
// conversion, the problem finder and the game view read the plan for every
// line and never the settings, so a new option or engine changes how the
// plan is made, not the loops.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/detail/changelog_walker.h"
#include "engine/detail/menudef_text.h"
#include "engine/detail/wrap.h"
#include "engine/screen_fit.h"
#include "engine/text_model.h"

namespace varnholt::detail {

// What the lines of one kind (section or item) are written with.
struct LineWriting {
  std::string prefix;           // prefix1 or prefix2, written as it stands
  std::string continuedPrefix;  // the prefix and the indent, before a continuation row's text
  std::string valueHead;        // "{0, \"" and the prefix: what follows a value list's name
  RowCutting rows;              // how a line is cut into rows
};

// Engines that draw a value alike (font, decoding, rooms on every screen),
// checked for width as one.
struct DrawClass {
  EngineSet engines;
  ValueFontMetrics font;
  std::vector<int> rooms;  // for each of the plan's screens
  int fewestRoom = 0;
  // What the prefixes and a continuation row's indent take, as drawn.
  int sectionPrefixUnits = 0, itemPrefixUnits = 0, indentUnits = 0;
  int mostPerAsciiByte = 0;
  // The first class (this one, or one before it) whose font bounds ASCII
  // text as this one's does.
  std::size_t asciiBoundsOf = 0;
};

// The frame's row as written unless it has to fit.
inline constexpr std::size_t kRuleLength = 63;

class ConversionPlan {
 public:
  explicit ConversionPlan(const ConversionSettings& settings);
  // The pieces the way back removes point into the plan's own strings.
  ConversionPlan(const ConversionPlan&) = delete;
  ConversionPlan& operator=(const ConversionPlan&) = delete;

  // Names.
  const std::string& versionName() const { return versionName_; }
  const std::string& cvar() const { return cvar_; }
  bool safeIdentifiers() const { return safeIdentifiers_; }
  // Appends an identifier's fixed part for `sectionName`: versionName, the
  // section name and "_", written as one name with safe identifiers. The
  // counter follows it. With safe identifiers, a later `use` of a section
  // name adds "'r" and the use's number and another "_" ("v1aNews_'r2_"):
  // no safe name holds an apostrophe before anything but two hex digits, so
  // those names are no other section's, and the key the way back reads (up
  // to the first "_") stays the section's own.
  void appendIdentifierStem(std::string_view sectionName, std::size_t use, std::string& out) const;

  // Texts.
  const LineWriting& section() const { return section_; }
  const LineWriting& item() const { return item_; }
  const LineWriting& writingOf(ChangelogWalker::Kind kind) const {
    return kind == ChangelogWalker::Kind::Section ? section_ : item_;
  }
  bool asTyped() const { return asTyped_; }
  // A typed \c starts a colour (always, unless texts are as typed with
  // colour codes off).
  bool colourCodes() const { return colourCodes_; }
  const RemovedPieces& removed() const { return removed_; }
  // The rows a line of `writing` is cut into: the line itself when the
  // plan does not wrap or it fits (see wrapRows).
  std::vector<std::string_view> rowsOf(std::string_view line, const LineWriting& writing) const {
    return wrapRows(line, writing.rows);
  }
  // Row `row` of a line as written between its value's quotes, after the
  // prefix (and on later rows the indent): escaped into `buffer` as typed,
  // else the row itself.
  std::string_view written(std::string_view text, const LineWriting& writing, std::size_t row,
                           std::string& buffer) const {
    return asTyped_ ? escaped(text, writing, row, buffer) : text;
  }
  // Whether the way back joins continuation rows.
  bool joinsRows() const { return joinsRows_; }

  // The menu's frame: a row of 63 "=" above and below the lines, or, when
  // long lines are wrapped to the screens, as many as show whole on every
  // chosen screen in every chosen engine.
  const std::string& rule() const { return rule_; }

  // The engines and screens.
  EngineSet engines() const { return engines_; }
  std::span<const GameScreen> screens() const { return screens_; }
  const IwadFont& iwadFont() const { return iwadFont_; }
  std::span<const RowRoom> wrapRooms() const { return wrapRooms_; }
  std::span<const DrawClass> drawClasses() const { return drawClasses_; }

 private:
  std::string_view escaped(std::string_view text, const LineWriting& writing, std::size_t row,
                           std::string& buffer) const;

  std::string versionName_;
  std::string cvar_;
  bool safeIdentifiers_;
  bool asTyped_;
  bool colourCodes_;
  bool joinsRows_;
  IwadFont iwadFont_;
  std::vector<RowRoom> wrapRooms_;
  LineWriting section_, item_;
  RemovedPieces removed_;
  EngineSet engines_;
  std::vector<GameScreen> screens_;
  std::vector<DrawClass> drawClasses_;
  std::string rule_;
};

}  // namespace varnholt::detail
