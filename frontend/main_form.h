// The program's whole user interface: the form with its initial values, the
// swap between the two directions, one conversion on Submit and the result
// window, written against the Toolkit interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontend/toolkit.h"
#include "frontend/try_in_game.h"

namespace varnholt::gui {

inline constexpr std::string_view kSubmit = "Submit";
inline constexpr std::string_view kCancel = "Cancel";
inline constexpr std::string_view kSwap = "Swap Conversion";
inline constexpr std::string_view kOpen = "Open...";
inline constexpr std::string_view kSave = "Save";
inline constexpr std::string_view kSaveAs = "Save As...";
inline constexpr std::string_view kTry = "Try in the Game";
inline constexpr std::string_view kChooseMod = "Choose Mod...";

inline constexpr std::string_view kVersionKey = "-VERSION-";
inline constexpr std::string_view kCvarKey = "-CVAR-";
inline constexpr std::string_view kPrefix1Key = "-PREFIX1-";
inline constexpr std::string_view kPrefix2Key = "-PREFIX2-";
inline constexpr std::string_view kContentKey = "-CONTENT-";
inline constexpr std::string_view kSafeKey = "-SAFE-";
inline constexpr std::string_view kTypedKey = "-TYPED-";
inline constexpr std::string_view kWrapKey = "-WRAP-";
inline constexpr std::string_view kProblemsKey = "-PROBLEMS-";
inline constexpr std::string_view kInputKey = "-INPUT-";
inline constexpr std::string_view kEngineKey = "-ENGINE-";
inline constexpr std::string_view kScreenKey = "-SCREEN-";
inline constexpr std::string_view kPreviewKey = "-PREVIEW-";
inline constexpr std::string_view kModKey = "-MOD-";

// The Engine and Screen choices beyond single ones.
inline constexpr std::string_view kAllEngines = "All engines";
inline constexpr std::string_view kUsualScreens = "Most used screens";

// The Input choice: the box holds the notation, or a Markdown changelog.
inline constexpr std::string_view kInputChangelog = "Changelog";
inline constexpr std::string_view kInputMarkdown = "Markdown";

inline constexpr std::string_view kDiscardTitle = "Discard the changelog?";
inline constexpr std::string_view kDiscard = "Discard";
inline constexpr std::string_view kKeepEditing = "Keep Editing";
// Leaving a changelog opened from a file with changes in the box.
inline constexpr std::string_view kDontSave = "Don't Save";
inline constexpr std::string_view kCancelLeaving = "Cancel";

// Trying in the game: the question before a try that the problems say stops
// the game, its answers, and the problem rows' mends.
inline constexpr std::string_view kWillStopTitle = "The game will stop at start";
inline constexpr std::string_view kTryAsItIs = "Try as It Is";
inline constexpr std::string_view kTurnOnSafe = "Turn On Safe Identifiers";
inline constexpr std::string_view kTurnOnTyped = "Turn On Texts as Typed";
inline constexpr std::string_view kTurnOnBoth = "Turn On Both";

inline constexpr std::string_view kFormTitle = "Varnholt v2";
inline constexpr std::string_view kResultTitle = "Converted Changelog";
inline constexpr int kResultWidthCells = 100;

// The text box's text at start, in the changelog notation.
inline constexpr std::string_view forwardSample =
    "==General\n"
    "-Enter your changelog\n"
    "\n"
    "==Varnholt\n"
    "-Made by Orvanto\n"
    "--Contact at orvanto on Discord";

// The value lists that forwardSample gives with the initial settings; the
// text box shows them after a swap.
inline constexpr std::string_view reverseSample =
    "OptionValue v1aGeneral_0{0, \"\\cg==General\"}\n"
    "OptionValue v1aGeneral_1{0, \"\\cj-Enter your changelog\"}\n"
    "OptionValue v1aVarnholt_0{0, \"\\cg==Varnholt\"}\n"
    "OptionValue v1aVarnholt_1{0, \"\\cj-Made by Orvanto\"}\n"
    "OptionValue v1aVarnholt_2{0, \"\\cj--Contact at orvanto on Discord\"}";

// The form: four settings fields and the mod with their labels, the three
// output options, the text box, the problem list and the buttons.
WindowLayout mainFormLayout();

// Runs the form until it is submitted, cancelled or closed; after a submit,
// converts once in the current direction and shows the result until it is
// dismissed. While the form is open the problem list follows every edit;
// Open... and a file dropped on the box load a file into it. Cancel and
// closing ask first when the box holds text the program did not put there.
// "Try in the Game" writes the pk3 that --pk3 writes into a folder of our
// own and starts the chosen engine on it (the mod, when one is chosen,
// loading first), opening the changelog; a script error it stops on at
// start is listed with the problems; the folder goes when the game ends or
// the form does. With `file`, the form starts with that file in the box.
// Returns the program's exit status.
int runMainForm(Toolkit& toolkit, const std::optional<std::string>& file = std::nullopt);

}  // namespace varnholt::gui
