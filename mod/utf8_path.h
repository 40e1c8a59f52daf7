// File names as UTF-8 text on every system: on Windows a std::string path
// would be read in the ANSI code page, so names go through char8_t.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace varnholt {

inline std::filesystem::path utf8Path(std::string_view name) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

inline std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.generic_u8string();
  return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

}  // namespace varnholt
