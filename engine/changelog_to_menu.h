// Changelog notation to MENUDEF: one options menu that lists every line, then
// one single-entry value list per section or item line holding its text.
//
// A line that holds "==" anywhere is a section line, named by the line less
// every "=="; a line with no characters is an empty line; any other line is an
// item line. Identifiers are versionName + section name + "_" + counter, where
// a section line sets the counter to 0 and each item line raises it by one.
// Lines before the first section belong to an unnamed section (name "",
// counter from 0), so "-x" there is "<versionName>_1". Nothing is escaped
// unless the settings ask for safe identifiers or texts as typed.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/text_model.h"

namespace varnholt {

// The MENUDEF text for `content_list` (lines as splitContentLines cuts them).
// Empty content gives the menu head and foot alone, ending with "}\n"; with at
// least one section or item line the result ends with the last value list and
// no line break.
std::string changelogToMenu(const ConversionSettings& settings,
                            std::span<const std::string_view> content_list);

// The same result, handed to `sink` in pieces instead of returned whole: the
// output gathers in a 1 MiB buffer, and a line longer than that passes to the
// sink as one piece of its own.
void streamChangelogToMenu(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list, const ChunkSink& sink);

}  // namespace varnholt
