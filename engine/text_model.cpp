#include "engine/text_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/detail/line_reader.h"
#include "engine/detail/swar.h"

namespace varnholt {

std::vector<std::string_view> splitContentLines(std::string_view content) {
  std::vector<std::string_view> lines;
  // Most texts break at LF alone; counting them first spares the regrowth.
  lines.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
  appendContentLines(content, lines);
  return lines;
}

void appendContentLines(std::string_view content, std::vector<std::string_view>& lines) {
  detail::LineReader reader(content);
  std::string_view line;
  while (reader.next(line)) lines.push_back(line);
}

namespace {

// Surveys `text` from `at` to `until`, or a little past it when a character
// or a word of ASCII crosses it, adding to `survey`. Returns where it
// stopped: at the first faulty sequence, which it records, or past `until`.
[[gnu::noinline]] std::size_t surveyPart(std::string_view text, std::size_t at, std::size_t until,
                                         Utf8Survey& survey) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t size = text.size();
  const auto fault = [&] {
    survey.invalidAt = at;
    return at;
  };
  while (at < until) {
    // ASCII 32 bytes at a time, then eight.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (; until - at >= 32; at += 32) {
      const char* const bytes = text.data() + at;
      const std::uint64_t w0 = detail::wordAt(bytes), w1 = detail::wordAt(bytes + 8),
                          w2 = detail::wordAt(bytes + 16), w3 = detail::wordAt(bytes + 24);
      if (((w0 | w1 | w2 | w3) & kHighBits) != 0) break;
      survey.lineFeeds += detail::countMarks(detail::bytesEqual(w0, '\n')) +
                          detail::countMarks(detail::bytesEqual(w1, '\n')) +
                          detail::countMarks(detail::bytesEqual(w2, '\n')) +
                          detail::countMarks(detail::bytesEqual(w3, '\n'));
    }
    if (until - at >= 8) {
      const std::uint64_t word = detail::wordAt(text.data() + at);
      if ((word & kHighBits) == 0) {
        survey.lineFeeds += detail::countMarks(detail::bytesEqual(word, '\n'));
        at += 8;
        continue;
      }
    }
    if (at == size) break;
    const unsigned char lead = byteAt(at);
    if (lead < 0x80) {
      if (lead == '\n') ++survey.lineFeeds;
      ++at;
      continue;
    }
    // The length and the range the second byte must lie in, which rules
    // out overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return fault();
    }
    if (size - at < length || byteAt(at + 1) < low || byteAt(at + 1) > high) return fault();
    for (std::size_t i = 2; i < length; ++i) {
      if ((byteAt(at + i) & 0xC0) != 0x80) return fault();
    }
    at += length;
  }
  return at;
}

}  // namespace

Utf8Survey surveyUtf8(std::string_view text) {
  // Part by part: a WebAssembly engine puts a function's optimised code in
  // place only between its calls, so one call over a whole large file would
  // run in its quick first translation throughout.
  constexpr std::size_t kPart = std::size_t{1} << 16;
  Utf8Survey survey;
  std::size_t at = 0;
  while (at < text.size() && !survey.invalidAt) {
    at = surveyPart(text, at, std::min(text.size(), at + kPart), survey);
  }
  return survey;
}

std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
  return surveyUtf8(text).invalidAt;
}

}  // namespace varnholt
