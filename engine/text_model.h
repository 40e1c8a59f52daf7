// The pieces both conversions share: the four settings, the way a text is cut
// into lines, and the three text operations whose edge behaviour the
// conversions rely on. Text is UTF-8; positions count code points.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

// The form's four single-line fields, copied verbatim; any of them may be
// empty. The initial values are the form's.
struct ConversionSettings {
  std::string versionName = "v1a";
  std::string cvar = "mod_menudef_changelog";
  std::string prefix1 = "\\cg";  // backslash, 'c', 'g': a section's colour
  std::string prefix2 = "\\cj";  // backslash, 'c', 'j': an item's colour
};

// Receives a conversion's result piece by piece; the pieces joined in order
// are the whole result.
using ChunkSink = std::function<void(std::string_view)>;

// Walks the lines of a text without copying them. A line ends at LF, CR, the
// pair CR LF (one break), VT, FF, U+001C, U+001D, U+001E, NEL (U+0085),
// U+2028 or U+2029; the break is not part of the line. A break at the very
// end opens no further line, so "" has no lines, "a\n" one and "\n\n" two.
// The views point into the text, which must outlive them.
class LineReader {
 public:
  explicit LineReader(std::string_view content) : content_(content) {}

  // Sets `line` to the next line and returns true, or returns false when
  // every line has been read.
  bool next(std::string_view& line);

  // True once the last line has been read (or there was none).
  bool atEnd() const { return pos_ >= content_.size(); }

 private:
  std::string_view content_;
  std::size_t pos_ = 0;
};

// All lines of `content` as LineReader cuts them, in order. The views point
// into `content`.
std::vector<std::string_view> splitContentLines(std::string_view content);

// True when `pattern` occurs anywhere in `text`; an empty pattern always does.
bool contains(std::string_view text, std::string_view pattern);

// The position, in code points from 0, of the first character of the leftmost
// occurrence of `pattern` in `text`; no value when it does not occur.
std::optional<std::size_t> findFirst(std::string_view text, std::string_view pattern);

// `text` with every occurrence of `pattern` dropped, scanning left to right:
// occurrences never overlap and what two removals bring together is not
// scanned again ("====B" less "==" is "B", "aabb" less "ab" is "ab"). An empty
// pattern leaves the text unchanged.
std::string removeAll(std::string_view text, std::string_view pattern);

// The same as removeAll, written into `out` (replacing what it held), so that
// a loop can reuse one buffer.
void removeAllInto(std::string_view text, std::string_view pattern, std::string& out);

// When `pattern` occurs in `text`, writes removeAll's result into `out` and
// returns true; otherwise returns false and leaves `out` alone (an empty
// pattern never occurs here), so a caller can keep the text it has.
bool removeAllIfPresent(std::string_view text, std::string_view pattern, std::string& out);

// Byte offset of the last code point of `text` (0 for an empty text). On
// malformed UTF-8 it steps back over at most three continuation bytes.
std::size_t lastCharacterStart(std::string_view text);

}  // namespace varnholt
