/*
 * Builds the text pieces a mod needs beside its changelog menu: a CVARINFO line for the console
 * variable, KEYCONF lines for a bindable key, and an AddOptionMenu link, each with a check that
 * names a reason when the settings would break it. The Refusal functions wrap the Problem reasons
 * in the sentence callers show, and the definition builders do no checking of their own, so a
 * caller runs the check first. Every piece reads only versionName, cvar or the engine set from the
 * settings, plus the label or menu name passed in.
 */
#include "engine/mod_files.h"

#include <algorithm>
#include <iterator>

#include "engine/text_ops.h"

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

// Only ASCII A to Z and a to z count, so any byte of a multibyte UTF-8 character fails the
// identifier check below.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The checks run in order and the first failure wins: "1int" is reported as starting with a digit,
// and "INT" as a keyword.
std::optional<std::string> cvarinfoProblem(std::string_view cvar) {
  if (cvar.empty()) return "it is empty";
  if (isAsciiDigit(cvar.front())) return "it starts with a digit";
  const auto bad = std::find_if(cvar.begin(), cvar.end(), [](char c) {
    return !isAsciiLetter(c) && !isAsciiDigit(c) && c != '_';
  });
  if (bad != cvar.end()) {
    return "it holds characters other than ASCII letters, digits and \"_\"";
  }
  // The keyword table is all lower case, so lowering the name first makes "True" or "INT" match;
  // the reason still quotes the name as typed.
  const std::string lower = lowerAscii(cvar);
  if (std::find(std::begin(kKeywords), std::end(kKeywords), lower) != std::end(kKeywords)) {
    std::string why = "\"";
    why.append(cvar);
    why.append("\" is a keyword of the engine's scanner");
    return why;
  }
  return std::nullopt;
}

std::optional<std::string> cvarinfoRefusal(const ConversionSettings& settings) {
  const auto why = cvarinfoProblem(settings.cvar);
  if (!why) return std::nullopt;
  return "CVARINFO cannot define the console variable \"" + settings.cvar + "\": " + *why;
}

std::string cvarinfoDefinition(const ConversionSettings& settings) {
  // Filters for engines lacking cvarinfoNosave; "nosave" is used only when that filter comes back
  // empty, so one such engine gives "user noarchive int x = 0;\n" for cvar "x".
  const bool nosave =
      settings.engines.where([](const EngineProfile& e) { return !e.cvarinfoNosave; }).empty();
  std::string line = nosave ? "nosave int " : "user noarchive int ";
  line.append(settings.cvar);
  line.append(" = 0;\n");
  return line;
}

EngineSet enginesWithoutMenuLink(const ConversionSettings& settings) {
  return settings.engines.where([](const EngineProfile& e) { return !e.hasAddOptionMenu; });
}

std::string defaultKeyLabel(const ConversionSettings& settings) {
  return "Show the " + settings.versionName + " changelog";
}

// The section's identifier keeps only letters, digits and "_" of versionName, so "v1.2" gives
// "v12ChangelogKeys", while the title and the openmenu target use versionName unchanged; "v1a"
// with label "Show" gives addkeysection "v1a Changelog" v1aChangelogKeys and addmenukey "Show"
// "openmenu v1aChangelog".
std::string keyconfDefinition(const ConversionSettings& settings, std::string_view label) {
  std::string lines = "addkeysection \"";
  lines.append(settings.versionName);
  lines.append(" Changelog\" ");
  for (const char c : settings.versionName) {
    if (isAsciiLetter(c) || isAsciiDigit(c) || c == '_') lines.push_back(c);
  }
  lines.append("ChangelogKeys\naddmenukey \"");
  lines.append(label);
  lines.append("\" \"openmenu ");
  lines.append(settings.versionName);
  lines.append("Changelog\"\n");
  return lines;
}

std::optional<std::string> keyconfProblem(const ConversionSettings& settings,
                                          std::string_view label) {
  // Double quote, semicolon, LF and CR.
  constexpr std::string_view kBreaking = "\";\n\r";
  if (label.find_first_of(kBreaking) != std::string_view::npos) {
    return "the key's label holds a double quote, a semicolon or a line break, which would "
           "break KEYCONF's console commands";
  }
  // The label sits inside quotes, so blanks are allowed there; the version name also forms the
  // unquoted menu name after openmenu, where a space or tab would split it. The label is checked
  // first, so its reason is the one reported when both are bad.
  if (settings.versionName.find_first_of(kBreaking) != std::string::npos ||
      settings.versionName.find_first_of(" \t") != std::string::npos) {
    return "the version name holds a blank, a double quote, a semicolon or a line break, "
           "which would break the command \"openmenu " +
           settings.versionName + "Changelog\"";
  }
  return std::nullopt;
}

std::optional<std::string> keyconfRefusal(const ConversionSettings& settings,
                                          std::string_view label) {
  const auto why = keyconfProblem(settings, label);
  if (!why) return std::nullopt;
  return "KEYCONF cannot take the key: " + *why;
}

// For menu "OptionsMenu" and versionName "v1a": AddOptionMenu "OptionsMenu", then {, a
// tab-indented Submenu "v1a Changelog", "v1aChangelog", and }, each on its own line; the target
// matches the name keyconfDefinition opens.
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
  // The link's label is versionName followed by " Changelog", so only the version name's first
  // character decides this.
  if (settings.versionName.starts_with('$')) {
    std::string label = settings.versionName;
    return "the link's label \"" + label +
           " Changelog\" starts with \"$\", so the game looks it up in its string table "
           "(LANGUAGE) instead of showing it. Start the version name with another character.";
  }
  // A trailing backslash would escape the closing quote the link writes after the name.
  if (menu.find('"') != std::string_view::npos || menu.ends_with('\\')) {
    std::string name(menu);
    return "the menu name \"" + name +
           "\" holds a double quote or ends with a backslash, which breaks its string: the "
           "mod fails to load. Name the menu with letters, digits and \"_\".";
  }
  return std::nullopt;
}

}  // namespace varnholt
