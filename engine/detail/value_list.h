// How the conversion back reads one line: the known pieces removed, the
// section key and the entry's text. Shared by the conversion and its problem
// check, so that both read a line alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/detail/menudef_text.h"
#include "engine/detail/plan.h"

namespace varnholt::detail {

// One line as the conversion back reads it.
struct ReadLine {
  std::string_view key;   // the section key
  std::string_view text;  // the entry's text, still as written in the line
  // The line is one the conversion writes, "OptionValue " + version name +
  // name + "{0, \"" + prefix + text + "\"}", and the removals took exactly
  // those pieces, so `text` is what stood between the prefix and "\"}".
  bool intact = false;
};

// Reads lines the way the conversion back does: every known piece removed,
// in order, "\t" (backslash, 't'), "OptionValue ", versionName, prefix1,
// prefix2 and "\"}"; the key is the rest before its first "_" (without one,
// the rest less its last character), the text the rest after its first
// double quote (without one, the whole rest).
//
// A line of the usual shape is read in one scan that proves no piece stands
// anywhere but in its place, and its views point into the line. Any other
// line goes through the removals themselves: one buffer holds the line from
// the first piece found on, and later pieces go from it in place, so even a
// huge line is held only once more. The views last until the next read().
class ValueListReader {
 public:
  explicit ValueListReader(const ConversionPlan& plan);

  ReadLine read(std::string_view line);

  // The same reading through the removals alone, whatever the line's shape;
  // never `intact`.
  ReadLine readByRemovals(std::string_view line);

  // A stretch of the usual line that is the same in every line: what it
  // tells of the pieces, worked out once.
  struct FixedPart {
    std::string text;
    bool clash = false;  // a piece stands inside it out of its place
    // (offset, piece): a piece that starts inside it out of its place and
    // agrees with it to its end, so the bytes after decide
    std::vector<std::pair<std::size_t, std::size_t>> maybe;
  };

 private:
  bool readIntact(std::string_view line, ReadLine& out) const;
  bool piecesIn(std::string_view line, std::size_t from, std::size_t to) const;
  bool clashes(const FixedPart& part, std::string_view line, std::size_t at) const;
  std::uint64_t mayStartPiece(std::uint64_t word) const;

  RemovedPieces pieces_;
  FixedPart head_;                             // "OptionValue " + version name
  std::array<FixedPart, 3> openings_;          // "{0, \"" and prefix1, prefix2 or none
  FixedPart close_;                            // "\"}"
  bool usable_ = true;                         // the head cannot hold "{0, \"" ahead of the name
  std::array<std::uint8_t, 256> starts_{};     // for each byte, the pieces that start with it
  std::array<unsigned char, 6> firstBytes_{};  // each byte a piece starts with
  std::size_t firstByteCount_ = 0;
  std::string buffer_;
};

// The entry's text as the conversion back writes it: `text` as read, with
// `asTyped` unescaped into `buffer`. The view points into `text` or
// `buffer`.
std::string_view textGoingBack(std::string_view text, bool asTyped, std::string& buffer);

// The text of a continuation row as the conversion back joins it to the
// line before: textGoingBack without the row's indent.
std::string_view continuedText(std::string_view text, bool asTyped, std::string& buffer);

}  // namespace varnholt::detail
