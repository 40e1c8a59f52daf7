// Screen readers read a view drawn by hand through the accessibility text
// interface: a widget that also derives from ReadableText offers its text,
// read-only, with its selection and caret.
#pragma once

#include <QString>

namespace varnholt::gui {

class ReadableText {
 public:
  struct Range {
    int start = 0;
    int end = 0;
  };

  // The text as a screen reader reads it, in UTF-16 units.
  virtual const QString& readableText() const = 0;
  // The part selected or marked; empty when none.
  virtual Range readableSelection() const = 0;

 protected:
  ~ReadableText() = default;
};

// Lets screen readers read every ReadableText widget; call once, after the
// application object exists.
void installReadableTextAccessibility();

}  // namespace varnholt::gui
