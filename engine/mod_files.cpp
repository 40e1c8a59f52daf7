#include "engine/mod_files.h"

#include <algorithm>
#include <iterator>

#include "engine/detail/text_ops.h"

namespace varnholt {

namespace {

// The scanner's keywords at the parse version CVARINFO is read with; the
// comparison ignores ASCII case.
constexpr std::string_view kKeywords[] = {
    "abstract", "alignof", "array",   "auto",   "bool",     "break",  "byte",    "case",
    "char",     "class",   "color",   "const",  "continue", "cross",  "default", "do",
    "dot",      "double",  "else",    "enum",   "false",    "float",  "for",     "goto",
    "if",       "in",      "int",     "int16",  "int8",     "long",   "map",     "mapiterator",
    "mixin",    "native",  "none",    "null",   "property", "return", "sbyte",   "short",
    "sizeof",   "sound",   "state",   "states", "static",   "stop",   "string",  "struct",
    "switch",   "true",    "uint",    "uint16", "uint8",    "ulong",  "until",   "ushort",
    "var",      "vector2", "vector3", "void",   "volatile", "while"};

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<std::string> cvarinfoProblem(std::string_view cvar) {
  if (cvar.empty()) return "it is empty";
  if (detail::isAsciiDigit(cvar.front())) return "it starts with a digit";
  const auto bad = std::find_if(cvar.begin(), cvar.end(), [](char c) {
    return !isAsciiLetter(c) && !detail::isAsciiDigit(c) && c != '_';
  });
  if (bad != cvar.end()) {
    return "it holds characters other than ASCII letters, digits and \"_\"";
  }
  const std::string lower = detail::lowerAscii(cvar);
  if (std::find(std::begin(kKeywords), std::end(kKeywords), lower) != std::end(kKeywords)) {
    std::string why = "\"";
    why.append(cvar);
    why.append("\" is a keyword of the engine's scanner");
    return why;
  }
  return std::nullopt;
}

std::string cvarinfoDefinition(const ConversionSettings& settings) {
  std::string line = "nosave int ";
  line.append(settings.cvar);
  line.append(" = 0;\n");
  return line;
}

std::string menuLink(const ConversionSettings& settings, std::string_view menu) {
  std::string link = "AddOptionMenu \"";
  link.append(menu);
  link.append("\"\n{\n\tSubmenu \"");
  link.append(settings.versionName);
  link.append(" Changelog\", \"");
  link.append(settings.versionName);
  link.append("Changelog\"\n}\n");
  return link;
}

std::optional<std::string> menuLinkProblem(const ConversionSettings& settings,
                                           std::string_view menu) {
  if (settings.versionName.starts_with('$')) {
    std::string label = settings.versionName;
    return "the link's label \"" + label +
           " Changelog\" starts with \"$\", so the game looks it up in its string table "
           "(LANGUAGE) instead of showing it. Start the version name with another character.";
  }
  if (menu.find('"') != std::string_view::npos || menu.ends_with('\\')) {
    std::string name(menu);
    return "the menu name \"" + name +
           "\" holds a double quote or ends with a backslash, which breaks its string: the "
           "mod fails to load. Name the menu with letters, digits and \"_\".";
  }
  return std::nullopt;
}

}  // namespace varnholt
