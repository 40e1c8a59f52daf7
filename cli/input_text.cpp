#include "cli/input_text.h"

#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The size of the regular file behind descriptor `fd`, or -1. The machine's
// file system answers fstat on a path, and the standard streams have none,
// so Node.js is asked about the descriptor itself: a changelog redirected to
// standard input is then read in one block instead of a buffer that doubles.
// clang-format off
EM_JS(double, nodeFileSize, (int fd), {
  try {
    var status = require('fs').fstatSync(FS.getStream(fd).nfd);
    return status.isFile() ? status.size : -1;
  } catch (e) {
    return -1;
  }
});
// clang-format on
#endif

namespace varnholt::cli {

void prefault(void* data, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

InputText::InputText(std::istream& in) {
  std::size_t capacity = 1 << 16;
  const auto here = in.tellg();
  if (here != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
    const auto size = static_cast<std::streamoff>(in.tellg() - here);
    in.seekg(here);
    if (size > 0) capacity = static_cast<std::size_t>(size) + 1;
  }
  in.clear();
  for (;;) {
    if (size_ == capacity_) grow(std::max(capacity, capacity_ * 2));
    in.read(data_ + size_, static_cast<std::streamsize>(capacity_ - size_));
    const auto got = static_cast<std::size_t>(in.gcount());
    size_ += got;
    if (got == 0 || !in) break;
  }
}

InputText::InputText(int fd) {
  struct stat status {};
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset >= 0 && offset < status.st_size) {
      // The whole file is mapped and the view starts where the descriptor
      // stands, as a read would.
      const auto length = static_cast<std::size_t>(status.st_size);
      void* map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (map != MAP_FAILED) {
        map_ = map;
        mapLength_ = length;
        data_ = static_cast<char*>(map) + offset;
        size_ = length - static_cast<std::size_t>(offset);
        return;
      }
    }
  }
#else
  // Windows has no mmap here, and WebAssembly's copies the file into memory
  // it has zeroed first: the file is read, in one block where its size is
  // known.
  fstat(fd, &status);
#endif
  std::size_t capacity = 1 << 16;
  if (S_ISREG(status.st_mode) && status.st_size > 0) {
    capacity = static_cast<std::size_t>(status.st_size) + 1;
  }
#ifdef __EMSCRIPTEN__
  if (const double size = nodeFileSize(fd); size > 0) capacity = static_cast<std::size_t>(size) + 1;
#endif
  for (;;) {
    if (size_ == capacity_) grow(std::max(capacity, capacity_ * 2));
    const ssize_t got = ::read(fd, data_ + size_, capacity_ - size_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = std::strerror(errno);
      return;
    }
    if (got == 0) return;
    size_ += static_cast<std::size_t>(got);
  }
}

InputText::~InputText() {
#ifndef _WIN32
  if (map_ != nullptr) {
    munmap(map_, mapLength_);
    return;
  }
#endif
  std::free(data_);
}

// The C library serves large blocks by remapping pages instead of copying
// them, so even a pipe of unknown length never needs twice its size.
void InputText::grow(std::size_t capacity) {
  char* grown = static_cast<char*>(std::realloc(data_, capacity));
  if (grown == nullptr) throw std::bad_alloc();
  data_ = grown;
  prefault(data_ + capacity_, capacity - capacity_);
  capacity_ = capacity;
}

}  // namespace varnholt::cli
