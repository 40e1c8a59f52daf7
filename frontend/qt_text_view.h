// A read-only view of a long text for the result window. It keeps the text
// as it is (UTF-8, every character), notes where every 64th line starts,
// and lays out only the lines in sight, so a text of a million lines shows
// at once. Ctrl+A and Ctrl+C copy the whole text exactly; screen readers
// read it through the accessibility text interface, which makes UTF-16 only
// of the part asked for.
#pragma once

#include <QAbstractScrollArea>
#include <string>
#include <utility>
#include <vector>

#include "frontend/qt_readable_text.h"

namespace varnholt::gui {

class TextView : public QAbstractScrollArea, public ReadableText {
 public:
  explicit TextView(std::string text, QWidget* parent = nullptr);

  const std::string& text() const { return text_; }
  std::size_t lineCount() const { return lineCount_; }
  bool allSelected() const { return allSelected_; }

  // Width and height of `cells` character cells in the view's font.
  int cellsWide(int cells) const;
  int cellsHigh(int cells) const;

  int readableLength() const override;
  QString readablePart(int start, int end) const override;
  Range readableSelection() const override { return {0, allSelected_ ? readableLength() : 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static constexpr std::size_t kStride = 64;  // lines between two noted starts

  std::string_view line(std::size_t index) const;
  void updateScrollBars();
  // Where a screen reader's offset `units` falls: the start of the
  // character holding it, and the UTF-16 units before that character.
  std::pair<std::size_t, int> byteOfUnit(int units) const;
  void countUnits() const;

  std::string text_;
  std::vector<std::size_t> starts_;  // the byte offset of lines 0, kStride, 2 kStride, ...
  std::size_t lineCount_ = 0;
  std::size_t longestLine_ = 0;  // in bytes, for the horizontal range
  bool allSelected_ = false;
  // For screen readers, made when first asked for: the UTF-16 units of the
  // whole text, and those before a character start about every 64 KiB.
  mutable int units_ = -1;
  mutable std::vector<std::pair<std::size_t, int>> unitMarks_;
};

}  // namespace varnholt::gui
