// What the main form needs of a desktop GUI toolkit, and nothing more: a
// theme, a window built from rows, a blocking read of its next event, and a
// result window. The Qt implementation lives in qt_toolkit.h; tests script a
// stand-in.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace varnholt::gui {

// Sizes count character cells: a width in average character widths of the
// element's font, a height in its line spacing.
// A label is one line high.
struct Label {
  std::string text;
  int width = 15;  // a minimum: a longer text is shown whole
};

struct InputField {
  std::string key;
  std::string initialText;
  std::optional<int> width;  // the toolkit's default width when absent
};

struct TextBox {
  std::string key;
  std::string initialText;
  int width = 0;
  int height = 0;
  std::string accessibleName;
};

// A button's event is its own text. `shortcut` is a key sequence in the
// portable form "Ctrl+Return" or "Esc"; empty for none.
struct Button {
  std::string text;
  std::string shortcut;
};

using Element = std::variant<Label, InputField, TextBox, Button>;
using Row = std::vector<Element>;

struct WindowLayout {
  std::string title;
  std::vector<Row> rows;
};

// The next thing that happened to a window: a button pressed (its text), or
// the window closed by the user. Either way it brings the current text of
// every field and text box, by key.
struct Event {
  std::optional<std::string> button;  // no value: the window was closed
  std::map<std::string, std::string> values;

  bool closed() const { return !button.has_value(); }
};

class Window {
 public:
  virtual ~Window() = default;

  // Waits until a button is pressed or the window is closed. Once the window
  // is closed every further read reports that at once.
  virtual Event read() = 0;

  // Replaces the whole text of the text box with this key.
  virtual void setText(const std::string& key, const std::string& text) = 0;

  virtual void close() = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // The program's one colour theme, dark in teal tones; once, before any
  // window exists.
  virtual void chooseTheme() = 0;

  // Builds and shows a window.
  virtual std::unique_ptr<Window> openWindow(const WindowLayout& layout) = 0;

  // Shows `text` in a scrollable, selectable area `widthCells` wide, and
  // returns only when the user has dismissed the window.
  virtual void showResult(const std::string& title, const std::string& text, int widthCells) = 0;
};

}  // namespace varnholt::gui
