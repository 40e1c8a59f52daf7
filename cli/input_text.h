// The whole input in memory, got at with as little copying and as few page
// faults as the source allows: a regular file is mapped (its pages are the
// page cache's, taken in one go), anything else is read into a block that
// grows by remapping and is faulted in a stretch at a time.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace varnholt::cli {

class InputText {
 public:
  // Reads all of `in`.
  explicit InputText(std::istream& in);
  // Reads all of the open descriptor `fd`, which it does not close. On
  // failure `error()` holds the system's reason.
  explicit InputText(int fd);
  ~InputText();
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;

  std::string_view view() const { return {data_, size_}; }
  const std::string& error() const { return error_; }

 private:
  void grow(std::size_t capacity);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  void* map_ = nullptr;  // the mapping of a regular file, when there is one
  std::size_t mapLength_ = 0;
  std::string error_;
};

// Asks the system to back [data, data + size) with memory now, in one go,
// rather than page by page as it is first written; a hint only.
void prefault(void* data, std::size_t size);

}  // namespace varnholt::cli
