// A push button that acts at once, however it is pressed. Qt's own button
// plays a tenth of a second of its press before it acts when it is pressed
// through its shortcut or by a screen reader; this one shows the press for
// as long but acts first, so that Submit, Cancel and the others never keep
// the user waiting. A screen reader still learns its name, its shortcut
// and its press action.
#pragma once

#include <QKeySequence>
#include <QPushButton>
#include <QString>

namespace varnholt::gui {

class InstantButton : public QPushButton {
 public:
  explicit InstantButton(const QString& text, QWidget* parent = nullptr);

  // Clicks the button whenever `keys` are pressed in its window.
  void setInstantShortcut(const QKeySequence& keys);
  const QKeySequence& instantShortcut() const { return keys_; }

  // Shows the press, and clicks at once.
  void pressNow();

 private:
  QKeySequence keys_;
};

// Lets screen readers press every InstantButton at once; call once, after
// the application object exists.
void installInstantButtonAccessibility();

}  // namespace varnholt::gui
