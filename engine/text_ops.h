// The text operations the conversions are built from, with the edge
// behaviour they rely on. Patterns and texts are UTF-8; a byte match of a
// well-formed pattern in a well-formed text always starts on a character
// boundary, so byte searches find whole characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnholt {

// True when `pattern` occurs anywhere in `text`; an empty pattern always does.
inline bool contains(std::string_view text, std::string_view pattern) {
  return text.find(pattern) != std::string_view::npos;
}

// Writes into `out` (replacing what it held) `text` with every occurrence of
// `pattern` dropped, scanning left to right: occurrences never overlap and
// what two removals bring together is not scanned again ("====B" less "==" is
// "B", "aabb" less "ab" is "ab"). An empty pattern leaves the text unchanged.
void removeAllInto(std::string_view text, std::string_view pattern, std::string& out);

// When `pattern` occurs in `text`, writes removeAllInto's result into `out`
// and returns true; otherwise returns false and leaves `out` alone (an empty
// pattern never occurs here), so a caller can keep the text it has.
bool removeAllIfPresent(std::string_view text, std::string_view pattern, std::string& out);

// The same removal on `text` itself: what is kept moves down over what is
// dropped, so a long text needs no second buffer.
void removeAllInPlace(std::string& text, std::string_view pattern);

// `text` with its ASCII capitals in lower case; other bytes stay, so the
// engines' case-blind name comparison becomes plain equality.
std::string lowerAscii(std::string_view text);

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the hex digit `c`, either case; -1 when it is none.
inline int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Byte offset of the last code point of `text` (0 for an empty text). On
// malformed UTF-8 it steps back over at most three continuation bytes.
std::size_t lastCharacterStart(std::string_view text);

// The code point that starts at `at`, which it moves past it. A byte that
// does not start well-formed UTF-8 is taken alone, as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& at);

// Appends the UTF-8 bytes of `c` (a code point up to U+10FFFF) to `out`.
void appendCodePoint(char32_t c, std::string& out);

}  // namespace varnholt
