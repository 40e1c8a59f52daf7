#include <QApplication>
#include <optional>
#include <string>

#include "frontend/main_form.h"
#include "frontend/qt_toolkit.h"

// varnholt [FILE]: with FILE, the form starts with that file in the box.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  std::optional<std::string> file;
  if (arguments.size() > 1) file = arguments.at(1).toStdString();
  varnholt::gui::QtToolkit toolkit;
  return varnholt::gui::runMainForm(toolkit, file);
}
