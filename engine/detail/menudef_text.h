// How the engines read the pieces of MENUDEF that a conversion writes: where
// an unquoted name ends, how a quoted text is decoded, and the two opt-in
// ways of writing names and texts so that they survive that reading.
//
// The engines' rules: an unquoted name ends at the bytes 0x00 to 0x20 and at
// { } | = / \ ` ~ ! @ # $ % ^ & * ( ) [ ] ? - + ; : < > , . " (DEL, the
// apostrophe and bytes from 0x80 stay in it), and a name that starts with a
// digit is read as a number. In a quoted string only \" escapes a quote (a
// backslash before the closing quote escapes it too). A value text is then
// decoded: \\ gives \, \a \b \f \n \r \t \v \? their control characters, \xHH
// (up to two hex digits) and \NNN (up to three octal digits) a byte, \c
// starts a colour code, any other \X gives X; a NUL ends the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text_ops.h"

namespace varnholt::detail {

// The first byte of `text` at which an unquoted name would end.
std::optional<std::size_t> nameEnd(std::string_view text);

// Appends `text` to `out` so that it reads as part of one name: every byte
// that would end a name, the apostrophe itself and, when `atStart`, a leading
// digit become an apostrophe and two upper-case hex digits ("New Maps" gives
// "New'20Maps"). Distinct texts stay distinct, and no "_" is added.
void appendSafeName(std::string_view text, bool atStart, std::string& out);

// What the engine shows for the quoted text `written` (as it stands between
// the quotes, after the scanner has taken \" for a quote): the decoded bytes
// up to the first NUL; a colour code \cX stays as the byte 0x1C and X. With
// `octalDropsNext`, as in the classic engines, a \NNN escape also takes the
// byte after it.
std::string decodeEngineText(std::string_view written, bool octalDropsNext = false);
// The same on `text` itself, for a text too long to hold twice.
void decodeEngineTextInPlace(std::string& text, bool octalDropsNext = false);

// The string the engine's scanner reads from the quoted text `written`: up to
// the first double quote that no backslash escapes, each \" taken as a quote.
std::string scannedString(std::string_view written);
void scanInPlace(std::string& text);

// What decodeEngineText shows, a byte at a time: calls `shown(byte, end)` for
// each shown byte, `end` being where in `written` the byte or sequence that
// gives it ends. Every shown byte has a sequence of its own.
template <typename Shown>
void forEachShownByte(std::string_view written, bool octalDropsNext, Shown shown) {
  for (std::size_t i = 0; i < written.size(); ++i) {
    char c = written[i];
    if (c == '\0') return;
    if (c != '\\' || i + 1 == written.size()) {
      shown(c, i + 1);
      continue;
    }
    const char next = written[++i];
    switch (next) {
      case 'a':
        c = '\a';
        break;
      case 'b':
        c = '\b';
        break;
      case 'c':
        c = '\x1c';
        break;
      case 'f':
        c = '\f';
        break;
      case 'n':
        c = '\n';
        break;
      case 'r':
        c = '\r';
        break;
      case 't':
        c = '\t';
        break;
      case 'v':
        c = '\v';
        break;
      case 'x':
      case 'X': {
        int value = 0;
        for (int digits = 0; digits < 2 && i + 1 < written.size(); ++digits) {
          const int digit = hexDigitValue(written[i + 1]);
          if (digit < 0) break;
          value = value * 16 + digit;
          ++i;
        }
        c = static_cast<char>(value);
        break;
      }
      default:
        if (next >= '0' && next <= '7') {
          int value = next - '0';
          for (int digits = 1; digits < 3 && i + 1 < written.size(); ++digits) {
            const char more = written[i + 1];
            if (more < '0' || more > '7') break;
            value = value * 8 + (more - '0');
            ++i;
          }
          if (octalDropsNext && i + 1 < written.size()) ++i;
          c = static_cast<char>(value);
        } else {
          c = next;  // \\ and \? too
        }
    }
    if (c == '\0') return;
    shown(c, i + 1);
  }
}

// What scannedString reads, a byte at a time: calls `scanned(byte, end)` for
// each byte, `end` being where in `written` the byte (or the \" that gives a
// quote) ends.
template <typename Scanned>
void forEachScannedByte(std::string_view written, Scanned scanned) {
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\\' && i + 1 < written.size() && written[i + 1] == '"') {
      ++i;
      scanned('"', i + 1);
    } else if (written[i] == '"') {
      return;
    } else {
      scanned(written[i], i + 1);
    }
  }
}

// The pieces that the conversion back to a changelog removes from every line
// (see engine/menu_to_changelog.h), so that a text written with
// `escapeAsTyped` can avoid them.
struct RemovedPieces {
  std::string_view pieces[6];
};
RemovedPieces removedPieces(std::string_view versionName, std::string_view prefix1,
                            std::string_view prefix2);

// `line` written so that, after `prefix`, the engine shows it exactly as
// typed: every double quote and every backslash that does not start a \c
// colour code is escaped (a backslash before "t" or at the very end as \x5C,
// since \\" would escape the closing quote). Any of `removed` that would
// still occur in the text has a character written as \xHH, so the
// conversion back leaves the text whole. U+0000 stays as it is. With
// `colourCodes` false a \c is escaped like any other backslash.
std::string escapeAsTyped(std::string_view line, std::string_view prefix,
                          const RemovedPieces& removed, bool colourCodes = true);

// Undoes escapeAsTyped: \\ gives \, \" gives ", \xHH gives its byte; every
// other sequence, \c included, stays as it is.
std::string unescapeAsTyped(std::string_view text);

}  // namespace varnholt::detail
