#include "frontend/large_pages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace varnholt::gui {

void preferLargePages(const void* data, std::size_t bytes) {
#ifdef __linux__
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
  // Advice only: where the system has no large pages to give, the block
  // works as before.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

std::string roomyString(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  preferLargePages(text.data(), text.capacity());
  return text;
}

}  // namespace varnholt::gui
