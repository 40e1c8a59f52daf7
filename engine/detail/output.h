// Where a conversion appends its result: a string that either is the whole
// result, or is handed to a sink whenever it has grown large, so that a caller
// can stream a long result without holding it whole.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "text_model.h"

namespace varnholt::detail {

class Output {
 public:
  // With no sink, `buffer` ends up holding the whole result.
  explicit Output(std::string& buffer, const ChunkSink* sink = nullptr)
      : buffer_(buffer), sink_(sink) {}

  void put(std::string_view piece) {
    buffer_.append(piece);
    if (sink_ != nullptr && buffer_.size() >= kFlushAt) flush();
  }

  void putDecimal(std::size_t number) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }

  // Hands what is left to the sink; call once at the end.
  void finish() {
    if (sink_ != nullptr && !buffer_.empty()) flush();
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;

  void flush() {
    (*sink_)(buffer_);
    buffer_.clear();
  }

  std::string& buffer_;
  const ChunkSink* sink_;
};

}  // namespace varnholt::detail
