// What the engines' MENUDEF reader would reject or misread in the text that
// changelogToMenu writes, found without writing it. The conversion itself
// copies everything as it stands; this only reports.
//
// The reader's rules that matter here: an unquoted name (the value list's
// identifier) ends at a blank, a control character, a double quote or any of
// { } | = / \ ` ~ ! @ # $ % ^ & * ( ) [ ] ? - + ; : < > , . ; inside a
// quoted string only \" escapes a quote, so a bare quote ends the string and
// a final backslash escapes the closing quote; names are compared without
// regard to ASCII case, and a second value list of the same name replaces
// the first.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_model.h"

namespace varnholt {

enum class ProblemKind {
  CutIdentifier,        // the version name or a section name holds a name-ending character
  QuoteInText,          // a bare double quote in a value text, the title or the menu name
  FinalBackslash,       // a value text that ends with a backslash
  DuplicateIdentifier,  // two sections give the same identifiers (ignoring case)
  BadCvar,              // the console variable is empty, holds a quote or ends with a backslash
};

struct MenuProblem {
  std::size_t line;  // counted from 1; 0 when the settings are at fault, not a line
  ProblemKind kind;
  std::string message;  // what happens in the game, and how to fix it
};

// The problems of the MENUDEF that changelogToMenu(settings, content_list)
// writes, settings first, then by line. A settings problem is reported once,
// not for every line it touches.
std::vector<MenuProblem> findMenuProblems(const ConversionSettings& settings,
                                          std::span<const std::string_view> content_list);

}  // namespace varnholt
