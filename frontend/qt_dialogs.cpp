/*
 * Shows the toolkit's modal Qt dialogs: file choosers and message boxes parented to the active
 * window, a question answered with the text of the button chosen, and the result window's Save As
 * and Save into Mod. Each call blocks in exec() or a static QFileDialog call until the user is
 * done. A chooser that is cancelled gives an empty path, which becomes no value. saveIntoModAsked
 * asks for the place with askModPath, calls the caller's save function on it, then reports its
 * error or its warnings.
 */
#include "frontend/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <map>

#include "frontend/qt_support.h"

namespace varnholt::gui {

std::optional<std::string> askFileToSave(const std::string& title) {
  const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), toQt(title));
  // QFileDialog gives an empty path on cancel, so that case becomes nullopt.
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> askFileToOpen(const std::string& title) {
  const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), toQt(title));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::string askQuestion(const Question& question) {
  QMessageBox box(QMessageBox::Question, toQt(question.title), toQt(question.text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  box.setObjectName("question");
  // Maps each added button back to its text, so the answer is the text rather than a button role.
  std::map<QAbstractButton*, std::string> answers;
  for (const std::string& text : question.buttons) {
    QPushButton* button = box.addButton(toQt(text), QMessageBox::ActionRole);
    button->setObjectName(toQt(text));
    answers[button] = text;
    if (text == question.defaultButton) {
      // The default button is also the escape button, so Esc gives the default answer; if no text
      // equals defaultButton, neither is set.
      box.setDefaultButton(button);
      box.setEscapeButton(button);
    }
  }
  box.exec();
  const auto found = answers.find(box.clickedButton());
  // A clickedButton that is not in the map, as when the box is dismissed without a click, yields
  // the default text.
  return found == answers.end() ? question.defaultButton : found->second;
}

void tell(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, toQt(title), toQt(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName("message");
  box.exec();
}

void saveTextAs(QWidget& parent, const std::string& text) {
  const QString path = QFileDialog::getSaveFileName(&parent, "Save As");
  if (path.isEmpty()) return;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
  // short write leaves any old file as it was.
  QSaveFile file(path);
  const bool saved = file.open(QIODevice::WriteOnly) &&
                     file.write(text.data(), static_cast<qint64>(text.size())) ==
                         static_cast<qint64>(text.size()) &&
                     file.commit();
  if (!saved) {
    // errorString tells of whichever step in the chain failed first.
    QMessageBox::warning(&parent, "Cannot save",
                         "Cannot write " + path + ": " + file.errorString());
  }
}

std::optional<std::string> askModPath(QWidget* parent, const std::string& title,
                                      const std::string& question) {
  QMessageBox which(QMessageBox::Question, toQt(title), toQt(question), QMessageBox::Cancel,
                    parent);
  which.setObjectName("modChoice");
  QPushButton* pk3 = which.addButton("A pk3...", QMessageBox::AcceptRole);
  pk3->setObjectName("A pk3...");
  QPushButton* folder = which.addButton("A Folder...", QMessageBox::AcceptRole);
  folder->setObjectName("A Folder...");
  which.exec();
  QString path;
  // Cancel or closing the first question matches neither button, so path stays empty and nullopt
  // is returned.
  if (which.clickedButton() == pk3) {
    path = QFileDialog::getOpenFileName(parent, toQt(title), {},
                                        "Mods (*.pk3 *.pk7 *.zip);;All files (*)");
  } else if (which.clickedButton() == folder) {
    path = QFileDialog::getExistingDirectory(parent, toQt(title));
  }
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void saveIntoModAsked(QWidget& parent, const std::function<ModSaved(const std::string&)>& save) {
  const auto path = askModPath(&parent, "Save into Mod",
                               "Save the changelog's three files into a pk3 or into a mod "
                               "folder? Nothing else of the mod changes.");
  if (!path) return;
  const ModSaved saved = save(*path);
  // An error stops here, and warnings are shown only with a success.
  if (!saved.error.empty()) {
    QMessageBox::warning(&parent, "Cannot save into the mod", toQt(saved.error));
    return;
  }
  QString text =
      "Wrote menudef.changelog, cvarinfo.changelog and keyconf.changelog into " + toQt(*path) + ".";
  // Each warning gets a paragraph of its own below the summary.
  for (const std::string& warning : saved.warnings) text += "\n\nWarning: " + toQt(warning);
  QMessageBox::information(&parent, "Saved into the mod", text);
}

}  // namespace varnholt::gui
