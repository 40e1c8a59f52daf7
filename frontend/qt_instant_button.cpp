#include "frontend/qt_instant_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QShortcut>
#include <QTimer>

namespace varnholt::gui {

namespace {

constexpr int kShownPressMs = 100;

// The button as a screen reader sees it: a push button named by its text,
// with its shortcut, pressed at once.
class InstantButtonAccessible : public QAccessibleWidget {
 public:
  explicit InstantButtonAccessible(InstantButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {
    addControllingSignal(QLatin1String("clicked(bool)"));
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        if (!button()->accessibleName().isEmpty()) return button()->accessibleName();
        return QString(button()->text()).remove(u'&');
      case QAccessible::Accelerator:
        return button()->instantShortcut().toString(QKeySequence::NativeText);
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    state.defaultButton = button()->isDefault();
    return state;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && button()->isEnabled()) button()->pressNow();
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name != pressAction() || button()->instantShortcut().isEmpty()) return {};
    return {button()->instantShortcut().toString(QKeySequence::NativeText)};
  }

 private:
  InstantButton* button() const { return static_cast<InstantButton*>(widget()); }
};

QAccessibleInterface* instantButtonFactory(const QString&, QObject* object) {
  if (auto* button = dynamic_cast<InstantButton*>(object)) {
    return new InstantButtonAccessible(button);
  }
  return nullptr;
}

}  // namespace

// The text is set here, not by QPushButton's constructor: setting it asks
// for the button's accessible interface, which is kept, and while
// QPushButton's constructor runs the button is no InstantButton yet.
InstantButton::InstantButton(const QString& text, QWidget* parent) : QPushButton(parent) {
  setText(text);
}

void InstantButton::setInstantShortcut(const QKeySequence& keys) {
  keys_ = keys;
  auto* shortcut = new QShortcut(keys, this);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, this, [this] {
    if (isEnabled() && isVisible()) pressNow();
  });
}

void InstantButton::pressNow() {
  click();
  setDown(true);
  QTimer::singleShot(kShownPressMs, this, [this] { setDown(false); });
}

void installInstantButtonAccessibility() { QAccessible::installFactory(instantButtonFactory); }

}  // namespace varnholt::gui
