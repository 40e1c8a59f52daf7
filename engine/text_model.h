// What every caller of the engine shares: the settings of a conversion, the
// sink a streamed result goes to, and the way a text is cut into lines.
// Text is UTF-8 in std::string; every rule counts whole code points, and
// U+0000 is a character like any other.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_profile.h"
#include "engine/screen_fit.h"

namespace varnholt {

// The form's four single-line fields, copied verbatim (any may be empty),
// and two opt-in ways of writing the MENUDEF so that the engines load it and
// show every line as typed, and an opt-in wrap of long lines. With all
// three off the output is the classic one, byte for byte.
struct ConversionSettings {
  std::string versionName = "v1a";
  std::string cvar = "mod_menudef_changelog";
  std::string prefix1 = "\\cg";  // backslash, 'c', 'g': a section's colour
  std::string prefix2 = "\\cj";  // backslash, 'c', 'j': an item's colour
  // Identifiers are written so that each reads as one name: a character that
  // would end it becomes an apostrophe and two hex digits ("New'20Maps").
  bool safeIdentifiers = false;
  // Texts are escaped so that the game shows them as typed (\c colour codes
  // still work); the conversion back with the same option undoes it.
  bool asTyped = false;
  // Lines too long for a row are continued on the following rows, each of
  // at most this many of the engine's units (see engine/screen_fit.h); 0
  // keeps every line on one row. The conversion back joins the rows when it
  // is not 0.
  int wrapRoom = 0;
  // Long lines are continued so that every row shows whole on every one of
  // `screens` in every chosen engine (wrapRoom, when set, wins).
  bool wrapToScreens = false;
  // With asTyped, every backslash of a text shows as typed, \c included, so
  // no text starts a colour; the prefixes still do.
  bool noColourCodes = false;
  // The engines the MENUDEF is for, the screens their players use, and the
  // small font of the IWAD the classic engines draw values in.
  EngineSet engines{Engine::GZDoom};
  std::vector<GameScreen> screens{defaultScreens().begin(), defaultScreens().end()};
  IwadFont iwadFont = freedoomFont();

  bool wraps() const { return wrapRoom > 0 || wrapToScreens; }
};

// Receives a conversion's result piece by piece; the pieces joined in order
// are the whole result.
using ChunkSink = std::function<void(std::string_view)>;

// The lines of `content` (the `content_list`), in order, as views into
// it. A line ends at LF, CR, the pair CR LF (one break), VT, FF, U+001C,
// U+001D, U+001E, NEL (U+0085), U+2028 or U+2029; the break is not part of
// the line. A break at the very end opens no further line, so "" has no
// lines, "a\n" one and "\n\n" two. `content` must outlive the views.
std::vector<std::string_view> splitContentLines(std::string_view content);

// The same lines appended to `lines`, for a caller that prepares the storage
// itself (reserved, say, with one entry per LF and one more).
void appendContentLines(std::string_view content, std::vector<std::string_view>& lines);

// The byte offset of the first byte of `text` that does not belong to
// well-formed UTF-8 (a stray or missing continuation byte, an overlong form,
// a surrogate, a value past U+10FFFF): the start of the faulty sequence. No
// value when the whole text is well-formed.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

// firstInvalidUtf8 and the number of LFs before that offset (in all of a
// well-formed text), in one pass: for a caller that checks a text and then
// cuts it into lines, and so knows how many to make room for.
struct Utf8Survey {
  std::optional<std::size_t> invalidAt;
  std::size_t lineFeeds = 0;
};
Utf8Survey surveyUtf8(std::string_view text);

}  // namespace varnholt
