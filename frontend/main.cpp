#include <QApplication>

#include "frontend/main_form.h"
#include "frontend/qt_toolkit.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  varnholt::gui::QtToolkit toolkit;
  return varnholt::gui::runMainForm(toolkit);
}
