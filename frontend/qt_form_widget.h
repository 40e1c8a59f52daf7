// The form's top-level widget: it tells its owner when the user asks to
// close it, and stays open (the owner decides), and when it is resized.
#pragma once

#include <QCloseEvent>
#include <QResizeEvent>
#include <QWidget>
#include <functional>

namespace varnholt::gui {

class FormWidget : public QWidget {
 public:
  std::function<void()> onCloseRequested;
  std::function<void(int width)> onResized;
  bool closingByProgram = false;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (onResized) onResized(event->size().width());
  }

  void closeEvent(QCloseEvent* event) override {
    if (closingByProgram || !onCloseRequested) {
      event->accept();
      return;
    }
    event->ignore();
    onCloseRequested();
  }
};

}  // namespace varnholt::gui
