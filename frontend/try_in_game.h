// What "Try in the Game" needs besides the toolkit: the engine's program
// found on the PATH, a folder of our own for the test pk3, the engine's
// arguments, and the script error an engine stops on at start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_profile.h"

namespace varnholt::gui {

// The programs that run `engines`, in the order they are looked for: each
// engine's --engine name and its aliases (gzdoom, uzdoom, vkdoom, lzdoom,
// zandronum, zdoom).
std::vector<std::string> enginePrograms(EngineSet engines);

// The first of `programs` that is an executable file in a folder of
// `searchPath` (the PATH's form: folders between colons); none when none is.
std::optional<std::string> findProgram(const std::vector<std::string>& programs,
                                       std::string_view searchPath);

// A new, empty folder of our own in the system's temporary folder, made so
// that no one else's can be taken for it; none, with `error` set, when it
// cannot be made.
std::optional<std::string> makeTryFolder(std::string& error);

// Removes a folder made by makeTryFolder, with all it holds.
void removeTryFolder(const std::string& folder);

// The engine's arguments: the mod first (when there is one) and the test
// pk3 after it, so that the changelog shows over the mod, and the changelog
// menu opened at once.
std::vector<std::string> gameArguments(const std::string& mod, const std::string& pk3,
                                       const std::string& versionName);

// The script error in an engine's output, as one line: "Script error,
// "changelog.pk3:menudef.changelog" line 12: Expected '{', got 'Maps'."
// with `folder` taken out of the names; none when there is none.
std::optional<std::string> scriptError(std::string_view output, std::string_view folder);

}  // namespace varnholt::gui
