// Screen readers read a view drawn by hand through the accessibility text
// interface: a widget that also derives from ReadableText offers its text,
// read-only, with its selection and caret. Only the part asked for is made:
// a view of a million lines answers for its length and a few lines without
// making all of its text.
#pragma once

#include <QString>

namespace varnholt::gui {

class ReadableText {
 public:
  struct Range {
    int start = 0;
    int end = 0;
  };

  // The text's length as a screen reader counts it, in UTF-16 units.
  virtual int readableLength() const = 0;
  // The text from `start` up to `end`, 0 <= start <= end <= readableLength().
  virtual QString readablePart(int start, int end) const = 0;
  // The part selected or marked; empty when none.
  virtual Range readableSelection() const = 0;

 protected:
  ~ReadableText() = default;
};

// Lets screen readers read every ReadableText widget; call once, after the
// application object exists.
void installReadableTextAccessibility();

}  // namespace varnholt::gui
