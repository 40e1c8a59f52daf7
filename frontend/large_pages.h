// Room for texts of many megabytes, each written once front to back. Such a
// block costs a page fault for every 4 KiB first touched, which on some
// systems takes longer than the writing itself; asked for in the system's
// large pages (2 MiB, where Linux offers them to a program that asks), it
// costs one for every 2 MiB.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnholt::gui {

// Asks for the whole large pages inside [data, data + bytes) to be backed by
// large pages where the system has them; does nothing elsewhere.
void preferLargePages(const void* data, std::size_t bytes);

// An empty string with room for `bytes`, in large pages where there are.
std::string roomyString(std::size_t bytes);

// Makes room for `count` items in `items`, in large pages where there are.
template <class T>
void reserveRoomy(std::vector<T>& items, std::size_t count) {
  items.reserve(count);
  preferLargePages(items.data(), items.capacity() * sizeof(T));
}

}  // namespace varnholt::gui
