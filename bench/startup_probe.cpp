// Starts as the desktop program does and exits at the first paint of its
// window: "form" opens the real form, "bare" a bare Qt window. Timing the two
// processes (bench/gui_startup.sh) compares the program's start-up with Qt's
// own.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstring>
#include <memory>

#include "frontend/main_form.h"
#include "frontend/qt_toolkit.h"

namespace {

class QuitOnPaint : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) QApplication::exit(0);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
  QuitOnPaint quit;
  if (bare) {
    QApplication app(argc, argv);
    QWidget window;
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
  }
  QApplication app(argc, argv);
  varnholt::gui::QtToolkit toolkit;
  toolkit.chooseTheme();
  const auto form = toolkit.openWindow(varnholt::gui::mainFormLayout());
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->installEventFilter(&quit);
  return QApplication::exec();
}
