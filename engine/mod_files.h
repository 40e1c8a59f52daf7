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

// The CVARINFO line "nosave int <cvar> = 0;" and its line break. Call it
// only when cvarinfoProblem gives no value.
std::string cvarinfoDefinition(const ConversionSettings& settings);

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
