// A changelog kept as Markdown (CommonMark, read with the cmark library),
// most often in the "Keep a Changelog" layout, turned into the changelog
// notation before the conversion:
//
//   Markdown                         changelog notation
//   level-1 heading                  not shown
//   anything before the first        not shown
//   level-2 heading
//   level-2 heading                  a section line, "==" and its text; a
//                                    leading "[1.2.0]" loses its brackets;
//                                    an empty line before every one but the
//                                    first
//   level-3 (or deeper) heading      a group row: an item line of its text
//   list item at nesting level N     an item line: N dashes and its text;
//                                    each further paragraph of the item a
//                                    line of its own with the same dashes
//   paragraph, block quote           an item line of its text
//   code block                       an item line per line of code
//   code span, emphasis, link        their text (a link keeps its text, not
//                                    its address); a soft line break is a
//                                    blank; a hard line break continues on a
//                                    new item line indented by two blanks
//   reference-link definition,       not shown
//   thematic break
//   HTML block, inline HTML, image   left out, with a warning
//
// Every line of the notation remembers the Markdown line it comes from, so
// that warnings name the Markdown's own lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/menu_check.h"

namespace varnholt::markdown {

struct ChangelogFromMarkdown {
  std::string changelog;                 // the notation's lines joined by LF
  std::vector<std::size_t> sourceLines;  // for each of its lines, the Markdown line (from 1)
  std::vector<MenuProblem> problems;     // what was left out, by Markdown line
};

// The changelog `markdown` gives, by the table above. Any text gives one;
// a line break character inside a text (U+2028, say) becomes a blank, so
// that each line stays one line of the notation.
ChangelogFromMarkdown changelogFromMarkdown(std::string_view markdown);

// `problem`'s line, a line of the notation, renamed to the Markdown line it
// comes from (a settings problem, line 0, stays as it is).
void toMarkdownLine(MenuProblem& problem, const std::vector<std::size_t>& sourceLines);

// Whether a file's name marks it as Markdown: it ends with ".md" or
// ".markdown", in any case.
bool isMarkdownPath(std::string_view path);

}  // namespace varnholt::markdown
