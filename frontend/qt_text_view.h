// A read-only view of a long text for the result window. It keeps the text
// as it is (UTF-8, every character), indexes its line starts once, and lays
// out only the lines in sight, so a text of a million lines shows at once.
// Ctrl+A and Ctrl+C copy the whole text exactly; screen readers read it
// through the accessibility text interface.
#pragma once

#include <QAbstractScrollArea>
#include <string>
#include <vector>

#include "frontend/qt_readable_text.h"

namespace varnholt::gui {

class TextView : public QAbstractScrollArea, public ReadableText {
 public:
  explicit TextView(std::string text, QWidget* parent = nullptr);

  const std::string& text() const { return text_; }
  std::size_t lineCount() const { return starts_.size(); }
  bool allSelected() const { return allSelected_; }

  // Width and height of `cells` character cells in the view's font.
  int cellsWide(int cells) const;
  int cellsHigh(int cells) const;

  // The whole text as UTF-16, made once when first asked for.
  const QString& wholeText() const;

  const QString& readableText() const override { return wholeText(); }
  Range readableSelection() const override {
    return {0, allSelected_ ? static_cast<int>(wholeText().size()) : 0};
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::string_view line(std::size_t index) const;
  void updateScrollBars();

  std::string text_;
  std::vector<std::size_t> starts_;  // the byte offset of each line
  std::size_t longestLine_ = 0;      // in bytes, for the horizontal range
  bool allSelected_ = false;
  mutable QString wholeText_;
  mutable bool haveWholeText_ = false;
};

}  // namespace varnholt::gui
