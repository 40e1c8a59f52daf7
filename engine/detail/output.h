// Where a conversion appends its result: a string that either is the whole
// result, or is handed to a sink whenever it fills up, so that a caller can
// stream a long result without holding it whole.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/text_model.h"

namespace varnholt::detail {

class Output {
 public:
  // With no sink, `buffer` ends up holding the whole result.
  explicit Output(std::string& buffer, const ChunkSink* sink = nullptr)
      : buffer_(buffer), sink_(sink) {
    buffer_.clear();
    buffer_.resize(sink_ != nullptr ? kChunk : kFirstSize);
  }

  // The string is sized ahead of the result and `used_` tracks how much of
  // it is written, which keeps the per-piece cost at one bounds check and one
  // copy. With a sink it stays one chunk long; without one it doubles when
  // full.
  void put(std::string_view piece) {
    if (piece.size() > buffer_.size() - used_ && passedOn(piece)) return;
    copy(piece, buffer_.data() + used_);
    used_ += piece.size();
  }

  void putDecimal(std::size_t number) { putDecimalThen(number, {}); }

  // The number in decimal and then `tail`, in one copy when the tail is
  // short.
  void putDecimalThen(std::size_t number, std::string_view tail) {
    char digits[24 + kShortTail];
    const auto end = std::to_chars(digits, digits + 24, number).ptr;
    auto size = static_cast<std::size_t>(end - digits);
    if (tail.size() <= kShortTail) {
      tail.copy(end, tail.size());
      size += tail.size();
      tail = {};
    }
    put(std::string_view(digits, size));
    if (!tail.empty()) put(tail);
  }

  // Hands what is left to the sink, or trims the buffer to the result; call
  // once at the end.
  void finish() {
    if (sink_ != nullptr && used_ != 0) (*sink_)(std::string_view(buffer_.data(), used_));
    buffer_.resize(sink_ != nullptr ? 0 : used_);
  }

 private:
  // A streamed result goes out a megabyte at a time: each write of it costs
  // a file system about as much as copying 64 KiB, so fewer and larger
  // pieces spare the writing more than they cost in memory.
  static constexpr std::size_t kChunk = 1 << 20;
  static constexpr std::size_t kFirstSize = 1 << 16;  // of a result returned whole
  static constexpr std::size_t kShortTail = 40;

  // Most pieces are a few bytes long, and for those a call to memcpy costs
  // more than the copy: up to 16 bytes go as two fixed-size copies that may
  // overlap, never reading outside the piece.
  static void copy(std::string_view piece, char* to) {
    const char* const from = piece.data();
    const std::size_t n = piece.size();
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      copyEnds<8>(from, n, to);
    } else if (n >= 4) {
      copyEnds<4>(from, n, to);
    } else {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }

  // The first and the last `kSize` of the `n` bytes, which cover them all.
  template <std::size_t kSize>
  static void copyEnds(const char* from, std::size_t n, char* to) {
    char head[kSize], tail[kSize];
    std::memcpy(head, from, kSize);
    std::memcpy(tail, from + n - kSize, kSize);
    std::memcpy(to, head, kSize);
    std::memcpy(to + n - kSize, tail, kSize);
  }

  // Makes room for `piece`, or hands a piece larger than a chunk straight to
  // the sink (returning true) rather than copying it first.
  bool passedOn(std::string_view piece) {
    if (sink_ == nullptr) {
      buffer_.resize(std::max(buffer_.size() * 2, used_ + piece.size()));
      return false;
    }
    if (used_ != 0) (*sink_)(std::string_view(buffer_.data(), used_));
    used_ = 0;
    if (piece.size() <= buffer_.size()) return false;
    (*sink_)(piece);
    return true;
  }

  std::string& buffer_;
  const ChunkSink* sink_;
  std::size_t used_ = 0;
};

// What `write(Output&)` appends, as one string: `finalcontent`, the result.
template <class Writer>
std::string writtenWhole(Writer&& write) {
  std::string finalcontent;
  Output out(finalcontent);
  write(out);
  out.finish();
  return finalcontent;
}

// What `write(Output&)` appends, handed to `sink` in pieces.
template <class Writer>
void writtenTo(const ChunkSink& sink, Writer&& write) {
  std::string buffer;
  Output out(buffer, &sink);
  write(out);
  out.finish();
}

}  // namespace varnholt::detail
