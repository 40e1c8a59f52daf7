// A synthetic changelog of the shape real ones have: sections of about twenty
// lines, items of about 35 characters, some of them outside ASCII.
#pragma once

#include <cstddef>
#include <string>

#include "engine/changelog_to_menu.h"
#include "engine/text_model.h"
#include "tests/test_support.h"

namespace varnholt::bench {

inline std::string sampleChangelog(std::size_t lineCount) {
  static const char* const kItems[] = {
      "-Fixed the shotgun reload animation",   "-Added a new map: Caf\u00e9 Inferno",
      "--Rebalanced the plasma rifle damage",  "-Improved the HUD font rendering",
      "-Removed the old \u00dcbertank sprite", "--Thanks to \u00c5sa for the sounds",
  };
  std::string text;
  text.reserve(lineCount * 37);
  std::size_t section = 0;
  for (std::size_t line = 0; line < lineCount; ++line) {
    const std::size_t inSection = line % 21;
    if (inSection == 0) {
      text += "==Release";
      text += std::to_string(section++);
    } else if (inSection == 20) {
      // an empty line between sections
    } else {
      text += kItems[line % std::size(kItems)];
    }
    text += '\n';
  }
  return text;
}

// The value lists that changelogToMenu writes for the same changelog.
inline std::string sampleValueLists(std::size_t lineCount) {
  return test::valueListsOf(
      changelogToMenu(ConversionSettings{}, splitContentLines(sampleChangelog(lineCount))));
}

}  // namespace varnholt::bench
