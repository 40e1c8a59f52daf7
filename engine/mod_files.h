// The other two pieces a mod needs for its changelog to work in the game:
// the CVARINFO definition of the dummy console variable (without it every
// entry shows "Unknown"), and a link that puts the changelog into one of the
// game's menus.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/text_model.h"

namespace varnholt {

// Why CVARINFO cannot define `cvar`, or no value when it can. A name must
// be an identifier to the engine's scanner: ASCII letters, digits and "_",
// not starting with a digit, and not one of its keywords (such as "int" or
// "true"; "name" and "out" are identifiers there).
std::optional<std::string> cvarinfoProblem(std::string_view cvar);
// The same, as every caller says it: "CVARINFO cannot define the console
// variable "<cvar>": <why>".
std::optional<std::string> cvarinfoRefusal(const ConversionSettings& settings);

// The CVARINFO line that every chosen engine loads, and its line break:
// "nosave int <cvar> = 0;" where all of them take "nosave", otherwise
// "user noarchive int <cvar> = 0;" (Zandronum and ZDoom stop at start with
// "Unknown cvar attribute 'nosave'"). Call it only when cvarinfoProblem
// gives no value.
std::string cvarinfoDefinition(const ConversionSettings& settings);

// The chosen engines that have no AddOptionMenu, where a link stops the
// game at start ("Unknown keyword 'AddOptionMenu'"); empty when all have it.
EngineSet enginesWithoutMenuLink(const ConversionSettings& settings);

// The default label of the key KEYCONF adds: "Show the <versionName> changelog".
std::string defaultKeyLabel(const ConversionSettings& settings);

// The KEYCONF lines that add a bindable key opening the changelog, in a
// section of Customize Controls of its own, in every engine:
//   addkeysection "<versionName> Changelog" <versionName>ChangelogKeys
//   addmenukey "<label>" "openmenu <versionName>Changelog"
// Call it only when keyconfProblem gives no value.
std::string keyconfDefinition(const ConversionSettings& settings, std::string_view label);

// Why those lines cannot be written, or no value: a double quote, a
// semicolon or a line break in the label or the version name would break
// the console commands, and a blank in the version name the menu's name.
std::optional<std::string> keyconfProblem(const ConversionSettings& settings,
                                          std::string_view label);
// The same, as every caller says it: "KEYCONF cannot take the key: <why>".
std::optional<std::string> keyconfRefusal(const ConversionSettings& settings,
                                          std::string_view label);

// The default menu a link goes into: the game's options menu.
inline constexpr std::string_view kDefaultLinkMenu = "OptionsMenu";

// An AddOptionMenu block for `menu` whose Submenu entry, labelled like the
// changelog's title, opens the changelog menu; it ends with a line break.
std::string menuLink(const ConversionSettings& settings, std::string_view menu);

// What would go wrong with that link in the game, or no value: a label that
// starts with "$" is looked up in the string table instead of shown, and a
// double quote or a final backslash in the menu's name breaks its string.
std::optional<std::string> menuLinkProblem(const ConversionSettings& settings,
                                           std::string_view menu);

}  // namespace varnholt
