// Small helpers shared by the tests: texts written as lists of lines, the
// conversions called on a whole text as the callers do, and the fixtures in
// tests/data.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/changelog_to_menu.h"
#include "engine/menu_to_changelog.h"
#include "engine/text_model.h"

namespace varnholt::test {

// The lines joined by LF, with no LF after the last.
inline std::string joined(std::initializer_list<std::string_view> lines) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) text += '\n';
    text += line;
    first = false;
  }
  return text;
}

inline std::string toMenu(const std::string& content, const ConversionSettings& settings = {}) {
  return changelogToMenu(settings, splitContentLines(content));
}

inline std::string toChangelog(const std::string& content,
                               const ConversionSettings& settings = {}) {
  return menuToChangelog(settings, splitContentLines(content));
}

// Everything after a menu's foot: its value lists alone, without the LF that
// precedes the first; empty when the text has no foot.
inline std::string valueListsOf(const std::string& menu) {
  const std::size_t foot = menu.find("\n}\n");
  return foot == std::string::npos ? std::string() : menu.substr(foot + 4);
}

// A file's bytes; empty when it cannot be read.
inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef VARNHOLT_TEST_DATA_DIR
// A file of tests/data, byte for byte: "sample_changelog.txt" (the form's
// sample changelog) and "untouched_result.txt" (the MENUDEF it gives with the
// initial settings).
inline std::string testData(std::string_view name) {
  const std::filesystem::path path =
      std::filesystem::path(VARNHOLT_TEST_DATA_DIR) / std::string(name);
  if (!std::filesystem::is_regular_file(path))
    throw std::runtime_error("cannot read " + path.string());
  return fileBytes(path);
}
#endif

}  // namespace varnholt::test
