// What the way back to a changelog takes out of an entry's text: it removes
// the version name, the prefixes, "\t" and "\"}" wherever they stand.
#include "engine/detail/checks.h"

namespace varnholt::detail {

// Reports an OptionValue line whose text would not come back as written. Only lines the reader
// does not find intact, and continuation rows, are examined further. The text between {0, " and
// the final "} is taken as the written text.
void GoingBackCheck::line(std::size_t index, std::string_view line) {
  const bool continuation = plan_.joinsRows() && isContinuationRow(line);
  // A line that loses just its written pieces gives back what it holds.
  const ReadLine read = reader_.read(line);
  if (read.intact && !continuation) return;
  const std::size_t open = line.find("{0, \"");
  // The size guard keeps the cut below in range: a line ending in {0, ""} has a size of exactly
  // open + 7, and its written text is empty.
  if (!line.starts_with("OptionValue ") || open == std::string_view::npos ||
      !line.ends_with("\"}") || line.size() < open + 7) {
    return;
  }
  std::string_view written = line.substr(open + 5, line.size() - open - 7);
  // Only the first prefix that matches is removed, and the section prefix is tried before the
  // subsection prefix.
  for (const std::string_view prefix :
       {std::string_view(plan_.section().prefix), std::string_view(plan_.item().prefix)}) {
    if (!prefix.empty() && written.starts_with(prefix)) {
      written.remove_prefix(prefix.size());
      break;
    }
  }
  if (continuation && written.starts_with(kContinuationIndent)) {
    written.remove_prefix(kContinuationIndent.size());
  }
  // With texts as typed the written text is escaped, so it is unescaped before the comparison.
  const std::string expected = plan_.asTyped() ? unescapeAsTyped(written) : std::string(written);
  const std::string_view comesBack = continuation
                                         ? continuedText(read.text, plan_.asTyped(), unescaped_)
                                         : textGoingBack(read.text, plan_.asTyped(), unescaped_);
  if (comesBack == expected) return;
  // Indexed like plan_.removed().pieces; only the pieces at indexes 2 to 4, which come from the
  // settings, are named together with their value.
  constexpr std::string_view kPieceNames[] = {"\"\\t\"",
                                              "\"OptionValue \"",
                                              "the version name",
                                              "the section prefix",
                                              "the subsection prefix",
                                              "\"\\\"}\""};
  std::string culprits;
  for (std::size_t p = 0; p < std::size(kPieceNames); ++p) {
    const std::string_view piece = plan_.removed().pieces[p];
    if (piece.empty() || written.find(piece) == std::string_view::npos) continue;
    if (!culprits.empty()) culprits += ", ";
    culprits += std::string(kPieceNames[p]);
    if (p >= 2 && p <= 4) culprits += " \"" + std::string(piece) + "\"";
  }
  // Problem line numbers count from 1.
  sink_(
      {index + 1, ProblemKind::TextLostGoingBack,
       "the text \"" + expected + "\" comes back as \"" + std::string(comesBack) + "\"" +
           (culprits.empty() ? std::string() : ": " + culprits + " is removed wherever it stands") +
           ". Check the line after converting, or pick settings that no text holds."});
}
}  // namespace varnholt::detail
