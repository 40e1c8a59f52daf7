// The toolkit's dialogs on Qt Widgets: the file choosers, a question, a
// message, and the result window's Save As and Save into Mod.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "frontend/toolkit.h"

namespace varnholt::gui {

// A file to open or to save to, asked of the user; none when cancelled.
std::optional<std::string> askFileToOpen(const std::string& title);
std::optional<std::string> askFileToSave(const std::string& title);

// The question asked (object name "question", buttons named by their
// texts); the text of the button chosen, the default when dismissed.
std::string askQuestion(const Question& question);

// A warning (object name "message") until acknowledged.
void tell(const std::string& title, const std::string& text);

// A pk3 or a mod folder, asked of the user: first which of the two (the
// question is "modChoice", its buttons "A pk3..." and "A Folder..."), then
// where; none when cancelled.
std::optional<std::string> askModPath(QWidget* parent, const std::string& title,
                                      const std::string& question);

// Writes `text` to a file the user picks, whole or not at all.
void saveTextAs(QWidget& parent, const std::string& text);

// Asks for a pk3 or a mod folder and saves the changelog's three files
// into it with `save`, saying what came of it.
void saveIntoModAsked(QWidget& parent, const std::function<ModSaved(const std::string&)>& save);

}  // namespace varnholt::gui
