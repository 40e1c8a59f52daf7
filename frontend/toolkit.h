// What the main form needs of a desktop GUI toolkit, and nothing more: a
// theme, a window built from rows, a blocking read of its next event, a few
// dialogs, and a result window. The Qt implementation lives in qt_toolkit.h;
// tests script a stand-in.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/game_view.h"

namespace varnholt::gui {

// Sizes count character cells: a width in average character widths of the
// element's font, a height in its line spacing.

// A label is one line high.
struct Label {
  std::string text;
  int width = 15;  // a minimum: a longer text is shown whole
};

// A single-line field; it takes a text of any length.
struct InputField {
  std::string key;
  std::string initialText;
  std::optional<int> width;  // the toolkit's default width when absent
};

// A multi-line box that holds its text exactly, every character and line
// break as it came; a file dropped on it is reported as an event.
struct TextBox {
  std::string key;
  std::string initialText;
  int width = 0;
  int height = 0;
  std::string accessibleName;
};

// A checkbox; its value in an event is "1" when checked, else "0".
struct CheckBox {
  std::string key;
  std::string text;
  bool checked = false;
};

// A choice of one of `options` (a combo box); its value in an event is the
// option chosen. A Label just before it names it.
struct Choice {
  std::string key;
  std::vector<std::string> options;
  std::string initial;
};

// The menu as the game shows it, beside the box; activating a row reports
// its line as a chosen problem does.
struct GamePreview {
  std::string key;
  std::string accessibleName;
};

// A list of problems, one row each; activating a row reports its line.
struct ProblemList {
  std::string key;
  int height = 0;
  std::string accessibleName;
};

// A button's event is its own text. `shortcut` is a key sequence in the
// portable form "Ctrl+Return" or "Esc"; empty for none.
struct Button {
  std::string text;
  std::string shortcut;
};

using Element =
    std::variant<Label, InputField, TextBox, CheckBox, Choice, GamePreview, ProblemList, Button>;

// What a game preview draws: the rows as `engine` draws them, on `screen`.
struct GameFrame {
  std::vector<GameRow> rows;
  Engine engine = Engine::GZDoom;
  GameScreen screen;
  IwadFont iwadFont;
};
using Row = std::vector<Element>;

struct WindowLayout {
  std::string title;
  std::vector<Row> rows;
};

// The next thing that happened to a window, with the current value of every
// field, choice and checkbox by key, and of every text box whose text the
// user changed since the last event (a text box's text may be many
// megabytes; the program knows what it set there itself).
struct Event {
  enum class Kind {
    Button,          // `button` was pressed
    CloseRequested,  // the user asked to close the window; it stays open until close()
    Edited,          // a field, box or checkbox changed and has rested a moment
    ProblemChosen,   // a problem row was activated: `line`
    FileDropped,     // a file was dropped on the text box: `path`
    CursorMoved,     // the text box's cursor went to another line: `line`
    ProgramEnded,    // a program started by startProgram ended: `path` is its folder,
                     // `output` what it wrote, `errors` what it wrote to its error
                     // output, `seconds` how long it ran, `status` its exit status
  };
  Kind kind = Kind::CloseRequested;
  std::string button;
  std::size_t line = 0;
  std::string path;
  std::string output;
  std::string errors;
  double seconds = 0;
  int status = 0;  // as a shell tells it: 128 + the signal for one that ended it
  std::map<std::string, std::string> values;

  bool closed() const { return kind == Kind::CloseRequested; }
};

// A program for Window::startProgram to start: the executable, its
// arguments, and a folder of the caller's own for its output.
struct ProgramStart {
  std::string program;
  std::vector<std::string> arguments;
  std::string folder;
};

// One row of a problem list: its changelog line (0 for none) and its text,
// and what mends it: a button on the row whose press is reported as that
// of a Button of this text (empty for none).
struct ProblemRow {
  std::size_t line = 0;
  std::string text;
  std::string action;
};

// What the form shows of the box's text: its problems and the game preview.
struct Refresh {
  std::vector<ProblemRow> problems;
  GameFrame game;
};

class Window {
 public:
  virtual ~Window() = default;

  // Waits for the next event. Once the window is closed every further read
  // reports CloseRequested at once.
  virtual Event read() = 0;

  // Replaces the whole text of the text box or field with this key.
  virtual void setText(const std::string& key, const std::string& text) = 0;

  // The text box's text as it holds it now.
  virtual std::string text(const std::string& key) const = 0;

  // Picks `option` in the choice with this key, or checks the checkbox with
  // this key for "1" and clears it for "0"; no edit is reported.
  virtual void choose(const std::string& key, const std::string& option) = 0;

  // Replaces the window's title.
  virtual void setTitle(const std::string& title) = 0;

  // Draws `frame` in the game preview with this key.
  virtual void showGame(const std::string& key, GameFrame frame) = 0;

  // Marks the preview's row of changelog line `line` and brings it in sight.
  virtual void markGameLine(const std::string& key, std::size_t line) = 0;

  // Works `work` out beside the window, so that typing never waits for it,
  // and shows its result in the problem list `listKey` (marking the lines of
  // the box `boxKey`) and the preview `previewKey`. A newer refresh drops the
  // result of an older one not yet shown. `work` must hold all it reads.
  virtual void refreshBeside(const std::string& listKey, const std::string& boxKey,
                             const std::string& previewKey, std::function<Refresh()> work) = 0;

  // Shows `rows` in the problem list with key `listKey`, and marks the lines
  // they name in the margin of the text box with key `boxKey`.
  virtual void setProblems(const std::string& listKey, const std::string& boxKey,
                           const std::vector<ProblemRow>& rows) = 0;

  // Puts the text box's cursor at the start of `line` (from 1) and focuses it.
  virtual void goToLine(const std::string& boxKey, std::size_t line) = 0;

  // Starts `start.program` with `start.arguments` as they stand, through no
  // shell, beside the window; it may go on running after the window and the
  // program have ended. What it writes goes to files in `start.folder`, and
  // once it has ended a ProgramEnded event reports it. Returns why it could
  // not be started, or an empty string.
  virtual std::string startProgram(const ProgramStart& start) = 0;

  virtual void close() = 0;
};

// A question with buttons; the answer is the text of the button chosen.
struct Question {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
  std::string defaultButton;
};

// One tab of the result window: its name and its text, shown as it stands.
struct ResultTab {
  std::string name;
  std::string text;
};

// The menu as the game shows it, in an engine picked from `engines` on a
// screen picked from `screens`, starting with the first of each; `rowsFor`
// gives the rows as an engine draws them.
struct GameTab {
  std::string name;
  std::vector<Engine> engines;
  std::vector<GameScreen> screens;
  IwadFont iwadFont;
  std::function<std::vector<GameRow>(Engine)> rowsFor;
};

// What saving into a mod came to: why nothing was written (empty when it
// was), and the warnings about the mod's own lumps.
struct ModSaved {
  std::string error;
  std::vector<std::string> warnings;
};

// The result window: text tabs and, when `game` is set, a last tab drawing
// the menu as the game shows it. Copy copies the shown tab's text, Save As
// writes it to a file (replaced whole or left as it was), Close dismisses.
// When `saveIntoMod` is set, "Save into Mod..." asks for a pk3 or a mod
// folder and hands its path to it.
struct ResultView {
  std::string title;
  int widthCells = 0;
  std::vector<ResultTab> tabs;
  std::optional<GameTab> game;
  std::function<ModSaved(const std::string& path)> saveIntoMod;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // The program's one colour theme, dark in teal tones; once, before any
  // window exists.
  virtual void chooseTheme() = 0;

  // Builds and shows a window.
  virtual std::unique_ptr<Window> openWindow(const WindowLayout& layout) = 0;

  // Asks for a file to open; no value when the user cancels.
  virtual std::optional<std::string> chooseFileToOpen(const std::string& title) = 0;

  // Asks for a file to save to (it may exist); no value when the user cancels.
  virtual std::optional<std::string> chooseFileToSave(const std::string& title) = 0;

  // Asks for a mod, a pk3 or a mod folder; no value when the user cancels.
  virtual std::optional<std::string> chooseMod(const std::string& title) = 0;

  // Asks and waits for the answer.
  virtual std::string ask(const Question& question) = 0;

  // Tells the user something and waits until it is acknowledged.
  virtual void showMessage(const std::string& title, const std::string& text) = 0;

  // Shows the result and returns only when the user has dismissed it.
  virtual void showResult(ResultView view) = 0;

  // The choices kept by keepChoices in an earlier session, by key; none the
  // first time.
  virtual std::map<std::string, std::string> keptChoices() = 0;

  // Keeps `choices` for the next session, in place of those kept before.
  virtual void keepChoices(const std::map<std::string, std::string>& choices) = 0;
};

}  // namespace varnholt::gui
