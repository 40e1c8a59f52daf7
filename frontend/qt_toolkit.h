// The Toolkit on Qt Widgets. Object names let tests and automation find the
// parts: the form is "mainForm", each field, box, checkbox and list is named
// by its key, each button by its text; a question is "question" with buttons
// named by their texts, a message "message", the question of a pk3 or a mod
// folder "modChoice"; the result window is "resultWindow" with its tabs
// "resultTabs", its first text area "resultText" (the others "resultText1"
// on), the game's menu "gameView" (made when its tab is first shown) and
// the buttons "Copy", "Save As...", "Save into Mod..." and "Close".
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
  std::optional<std::string> chooseFileToOpen(const std::string& title) override;
  std::optional<std::string> chooseFileToSave(const std::string& title) override;
  std::optional<std::string> chooseMod(const std::string& title) override;
  std::string ask(const Question& question) override;
  void showMessage(const std::string& title, const std::string& text) override;
  void showResult(ResultView view) override;
  // In the user's settings for "varnholt" (qt_settings.h), group "form".
  std::map<std::string, std::string> keptChoices() override;
  void keepChoices(const std::map<std::string, std::string>& choices) override;
};

}  // namespace varnholt::gui
