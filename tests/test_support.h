// Small helpers shared by the tests: texts written as lists of lines, and the
// conversions called on a whole text as the callers do.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "changelog_to_menu.h"
#include "menu_to_changelog.h"
#include "text_model.h"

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

// The menu's head and foot with the default settings, and its empty row.
inline constexpr std::string_view kRule =
    "===============================================================";

}  // namespace varnholt::test
