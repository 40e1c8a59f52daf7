// Value lists back to changelog notation. This does not parse MENUDEF: each
// line loses every "\t" (backslash, 't'), "OptionValue ", versionName,
// prefix1, prefix2 and "\"}" wherever they occur, in that order; what follows
// its first double quote is the line's text (the whole line when it has none).
// The section key, the part before the first "_" (or, without "_", the line
// less its last character), decides where empty lines go back in. With
// asTyped, each text is then unescaped as changelogToMenu escaped it (\\, \"
// and \xHH), so that texts written as typed come back as typed.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/text_model.h"

namespace varnholt {

// The lines' texts joined by LF, with one empty line before each line whose
// section key differs from that of the line before. No LF follows the last
// text, so the result ends with LF only when the last line's text is empty.
// cvar plays no part. Empty content gives an empty result.
std::string menuToChangelog(const ConversionSettings& settings,
                            std::span<const std::string_view> content_list);

// The same result, handed to `sink` in pieces instead of returned whole: the
// output gathers in a 1 MiB buffer, and a line longer than that passes to the
// sink as one piece of its own.
void streamMenuToChangelog(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list, const ChunkSink& sink);

// Receives, in rising order, the index of each line that may not give its
// text back as the value list holds it: every line but one of the shape the
// conversion writes that loses just its written pieces, and every
// continuation row it joins. Only these can hold a findChangelogProblems
// problem.
using DoubtfulLineSink = std::function<void(std::size_t)>;

// The streamed result, with the doubtful lines named on the way.
void streamMenuToChangelog(const ConversionSettings& settings,
                           std::span<const std::string_view> content_list, const ChunkSink& sink,
                           const DoubtfulLineSink& doubtful);

}  // namespace varnholt
