/*
 * Puts the Toolkit interface on Qt Widgets. The constructor registers accessibility for the
 * program's own widgets and sets the application's name, desktop id and icon. Each dialog and
 * window method hands its work to the matching helper. Kept choices live as strings in the "form"
 * group of keptSettings.
 */
#include "frontend/qt_toolkit.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

#include "frontend/qt_dialogs.h"
#include "frontend/qt_instant_button.h"
#include "frontend/qt_palette.h"
#include "frontend/qt_readable_text.h"
#include "frontend/qt_result_window.h"
#include "frontend/qt_settings.h"
#include "frontend/qt_window.h"

namespace varnholt::gui {

QtToolkit::QtToolkit() {
  installReadableTextAccessibility();
  installInstantButtonAccessibility();
  QApplication::setApplicationName("varnholt");
  // The installed desktop entry and icon share this id.
  QGuiApplication::setDesktopFileName("io.github.orvanto.varnholt");
  QApplication::setWindowIcon(QIcon::fromTheme("io.github.orvanto.varnholt"));
}

void QtToolkit::chooseTheme() {
  // The Fusion style draws with the application palette, so the dark palette set next applies to
  // the widgets it draws.
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(darkTealPalette());
}

std::unique_ptr<Window> QtToolkit::openWindow(const WindowLayout& layout) {
  return std::make_unique<QtWindow>(layout);
}

std::optional<std::string> QtToolkit::chooseFileToSave(const std::string& title) {
  return askFileToSave(title);
}

std::optional<std::string> QtToolkit::chooseFileToOpen(const std::string& title) {
  return askFileToOpen(title);
}

std::optional<std::string> QtToolkit::chooseMod(const std::string& title) {
  // The dialog is parented to whichever window is active at the time.
  return askModPath(QApplication::activeWindow(), title,
                    "Is your mod a pk3 or a folder? It loads first, and the changelog over it.");
}

std::string QtToolkit::ask(const Question& question) { return askQuestion(question); }

void QtToolkit::showMessage(const std::string& title, const std::string& text) {
  tell(title, text);
}

void QtToolkit::showResult(ResultView view) { showResultWindow(std::move(view)); }

namespace {
constexpr const char* kChoicesGroup = "form";
}  // namespace

std::map<std::string, std::string> QtToolkit::keptChoices() {
  QSettings settings = keptSettings();
  settings.beginGroup(kChoicesGroup);
  std::map<std::string, std::string> choices;
  for (const QString& key : settings.childKeys()) {
    // Only the group's direct keys are read, and each value comes back as a string.
    choices[key.toStdString()] = settings.value(key).toString().toStdString();
  }
  return choices;
}

void QtToolkit::keepChoices(const std::map<std::string, std::string>& choices) {
  QSettings settings = keptSettings();
  // Dropping the group first removes keys that are no longer in `choices`, so the kept set is
  // replaced, not merged. An empty map leaves nothing kept.
  settings.remove(kChoicesGroup);
  settings.beginGroup(kChoicesGroup);
  for (const auto& [key, value] : choices) {
    settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  }
}

}  // namespace varnholt::gui
