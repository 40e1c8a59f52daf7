// What "Try in the Game" needs besides the toolkit: the engine's program
// found on the PATH, a folder of our own for the test pk3, the engine's
// arguments, and the script error an engine stops on at start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_profile.h"
#include "engine/screen_fit.h"
#include "frontend/toolkit.h"

namespace varnholt::gui {

// An engine that fails this soon after it started failed to load the
// changelog; the problem list's row for it starts with kGameStopped.
inline constexpr double kStartSeconds = 10;
inline constexpr std::string_view kGameStopped = "The last try in the game stopped at start";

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

// The engine a program of enginePrograms runs, by its file's name; none for
// a program of another name.
std::optional<Engine> engineOfProgram(std::string_view program);

// Whether `engine` takes a window size for one run: Zandronum and ZDoom read
// -width and -height and leave their settings as they were; GZDoom, UZDoom
// and LZDoom keep the size they were given as their own for the next start.
bool takesSizeForOneRun(Engine engine);

// The engine's arguments: the mod first (when there is one) and the test
// pk3 after it, so that the changelog shows over the mod, and the changelog
// menu opened at once; with `screen`, the game's window at that size.
std::vector<std::string> gameArguments(const std::string& mod, const std::string& pk3,
                                       const std::string& versionName,
                                       const std::optional<GameScreen>& screen = std::nullopt);

// The script error in an engine's output, as one line: "Script error,
// "changelog.pk3:menudef.changelog" line 12: Expected '{', got 'Maps'."
// with `folder` taken out of the names; none when there is none.
std::optional<std::string> scriptError(std::string_view output, std::string_view folder);

// How a try's game ended, as the program runner saw it.
struct GameEnd {
  double seconds = 0;
  int status = 0;
  std::string output;  // all it wrote
  std::string errors;  // what of it went to its error output
};

// What a failed try tells the problem list: the engine that ends with a
// failure status soon after it starts, or with the engines' fatal-error
// status 255 however late (GZDoom and UZDoom wait for their error dialog to
// be closed), stopped at start. The row gives the engine's words where it
// gave them: a script error, or the last line of its error output; where
// it gave none, it says so and names `known`, a problem the checker found
// that stops the game, when there is one. None when the game ran as it should.
std::optional<ProblemRow> stoppedAtStart(const GameEnd& end, std::string_view folder,
                                         const std::optional<ProblemRow>& known);

}  // namespace varnholt::gui
