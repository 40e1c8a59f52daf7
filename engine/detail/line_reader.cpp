#include "engine/detail/line_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace varnholt::detail {

namespace {

// Bytes that can start a line break: the one-byte breaks, and the lead bytes
// of NEL (C2 85) and of U+2028/U+2029 (E2 80 A8/A9).
constexpr bool mayStartBreak(unsigned char byte) {
  return (byte >= 0x0A && byte <= 0x0D) || (byte >= 0x1C && byte <= 0x1E) || byte == 0xC2 ||
         byte == 0xE2;
}

// Length in bytes of the line break at `pos`, or 0 when none starts there.
std::size_t breakLengthAt(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  const std::size_t rest = text.size() - pos;
  switch (byte) {
    case 0x0D:
      return rest >= 2 && text[pos + 1] == '\n' ? 2 : 1;
    case 0xC2:
      return rest >= 2 && static_cast<unsigned char>(text[pos + 1]) == 0x85 ? 2 : 0;
    case 0xE2:
      if (rest >= 3 && static_cast<unsigned char>(text[pos + 1]) == 0x80) {
        const auto last = static_cast<unsigned char>(text[pos + 2]);
        return last == 0xA8 || last == 0xA9 ? 3 : 0;
      }
      return 0;
    default:
      return mayStartBreak(byte) ? 1 : 0;
  }
}

// Eight bytes at a time: a mask whose lowest set bit marks the first byte of
// the word that may start a line break (a byte below 0x1F, where all one-byte
// breaks are, or 0xC2 or 0xE2). Bits above the lowest may be false alarms, so
// only the lowest is used. Ordinary text skips whole words.
std::uint64_t breakCandidates(const char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  const auto zeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  return ((word - kOnes * 0x1F) & ~word & kHighs) | zeroBytes(word ^ (kOnes * 0xC2)) |
         zeroBytes(word ^ (kOnes * 0xE2));
}

}  // namespace

bool LineReader::next(std::string_view& line) {
  const std::size_t size = content_.size();
  if (pos_ >= size) return false;
  const std::size_t start = pos_;
  std::size_t i = start;
  while (i < size) {
    if constexpr (std::endian::native == std::endian::little) {
      if (i + 8 <= size) {
        const std::uint64_t candidates = breakCandidates(content_.data() + i);
        if (candidates == 0) {
          i += 8;
          continue;
        }
        i += static_cast<std::size_t>(std::countr_zero(candidates)) / 8;
      }
    }
    if (const std::size_t length = breakLengthAt(content_, i); length != 0) {
      line = content_.substr(start, i - start);
      pos_ = i + length;
      return true;
    }
    ++i;
  }
  line = content_.substr(start);
  pos_ = size;
  return true;
}

}  // namespace varnholt::detail
