// Looking at eight bytes at once in a 64-bit word, for scans where most
// words hold nothing of interest and can be skipped whole.
#pragma once

#include <cstdint>
#include <cstring>

namespace varnholt::detail {

inline constexpr std::uint64_t kEachByte = 0x0101010101010101u;

// The eight bytes at `bytes`, the first in the lowest byte on a
// little-endian machine.
inline std::uint64_t wordAt(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The top bit of each byte of `word` that equals `byte` is set, and no
// other bit.
inline std::uint64_t bytesEqual(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kLow7 = kEachByte * 0x7F;
  const std::uint64_t zeroWhereEqual = word ^ (kEachByte * byte);
  // A byte's top bit ends up clear when any of its eight bits is set.
  return ~(((zeroWhereEqual & kLow7) + kLow7) | zeroWhereEqual | kLow7);
}

// How many bytes `marks`, as bytesEqual gives them, marks: a multiply sums
// the eight 0-or-1 bytes into the top one (no popcount instruction is taken
// for granted).
inline unsigned countMarks(std::uint64_t marks) {
  return static_cast<unsigned>(((marks >> 7) * kEachByte) >> 56);
}

}  // namespace varnholt::detail
