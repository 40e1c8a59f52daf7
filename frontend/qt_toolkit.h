// The Toolkit on Qt Widgets. Object names let tests and automation find the
// parts: the form is "mainForm", each field and text box is named by its key,
// each button by its text; the result window is "resultWindow" with its text
// area "resultText" and its button "Close".
#pragma once

#include <memory>

#include "frontend/toolkit.h"

namespace varnholt::gui {

class QtToolkit : public Toolkit {
 public:
  // Needs the application object, which the caller creates first.
  QtToolkit();

  void chooseTheme() override;
  std::unique_ptr<Window> openWindow(const WindowLayout& layout) override;
  void showResult(const std::string& title, const std::string& text, int widthCells) override;
};

}  // namespace varnholt::gui
