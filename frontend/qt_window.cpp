#include "frontend/qt_window.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <variant>

#include "frontend/qt_changelog_box.h"
#include "frontend/qt_game_view.h"
#include "frontend/qt_settings.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

namespace {
constexpr const char* kWindowSizeKey = "window/size";
}  // namespace

QtWindow::QtWindow(const WindowLayout& layout)
    : refreshes_(form_, [this](Refresh&& refresh) {
        setProblems(refreshList_, refreshBox_, refresh.problems);
        showGame(refreshPreview_, std::move(refresh.game));
      }) {
  form_.setObjectName("mainForm");
  form_.setWindowTitle(toQt(layout.title));
  form_.onCloseRequested = [this] { events_.push({}); };
  auto* rows = new QVBoxLayout(&form_);
  for (const Row& row : layout.rows) addRow(row, *rows);
  form_.onResized = [this](int width) { turnBoxRow(width); };
  // A window that uses the screen: two thirds of it, on a small screen
  // enough for the game beside the box, never below what the form needs
  // nor beyond the screen; it can be resized and maximised.
  // The size the user left it at in the last session comes first.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize available = screen->availableGeometry().size();
    const QSize room = (available * 2 / 3).expandedTo(QSize(kNarrowWindow, 700));
    const QSize kept = keptSettings().value(kWindowSizeKey).toSize();
    const QSize wanted = kept.isValid() ? kept : form_.sizeHint().expandedTo(room);
    form_.resize(wanted.expandedTo(form_.minimumSizeHint()).boundedTo(available));
  }
  form_.show();
}

QtWindow::~QtWindow() = default;

void QtWindow::addRow(const Row& row, QVBoxLayout& rows) {
  // A label and its field (and perhaps a button for it): a row of the grid
  // that the rows of that kind around it share.
  if (row.size() >= 2 && std::holds_alternative<Label>(row[0]) &&
      std::holds_alternative<InputField>(row[1])) {
    if (fieldGrid_ == nullptr) {
      fieldGrid_ = new QGridLayout;
      fieldGrid_->setColumnStretch(1, 1);
      rows.addLayout(fieldGrid_);
      fieldRows_ = 0;
    }
    Place place;
    place.grid = fieldGrid_;
    place.gridRow = fieldRows_++;
    place.gridParts = static_cast<int>(row.size());
    for (const Element& element : row) {
      std::visit([&](const auto& e) { addElement(e, place, parts_); }, element);
    }
    return;
  }
  fieldGrid_ = nullptr;  // the next field row starts a grid of its own
  auto* line = new QHBoxLayout;
  // The box takes the room a larger window gives, the problems some of it.
  const bool box = std::any_of(row.begin(), row.end(),
                               [](const Element& e) { return std::holds_alternative<TextBox>(e); });
  const bool list = std::any_of(row.begin(), row.end(), [](const Element& e) {
    return std::holds_alternative<ProblemList>(e);
  });
  rows.addLayout(line, box ? 3 : list ? 1 : 0);
  Place place{line};
  if (box) {
    // The box and the game preview share their room as the user drags.
    boxRow_ = new QSplitter(Qt::Horizontal);
    boxRow_->setObjectName("boxRow");
    boxRow_->setChildrenCollapsible(false);
    line->addWidget(boxRow_);
    place.splitter = boxRow_;
  }
  for (const Element& element : row) {
    std::visit([&](const auto& e) { addElement(e, place, parts_); }, element);
  }
  // A row of options keeps them together at its left.
  if (std::all_of(row.begin(), row.end(), [](const Element& e) {
        return std::holds_alternative<CheckBox>(e) || std::holds_alternative<Choice>(e) ||
               std::holds_alternative<Label>(e);
      })) {
    line->addStretch();
  }
}

// The game preview stands beside the box, or below it on a narrow window.
// The layout is turned once the resize is over, not inside it.
void QtWindow::turnBoxRow(int width) {
  if (boxRow_ == nullptr) return;
  const Qt::Orientation turn = width < kNarrowWindow ? Qt::Vertical : Qt::Horizontal;
  if (boxRow_->orientation() == turn && boxRowSplit_) return;
  boxRowSplit_ = true;
  QMetaObject::invokeMethod(
      &form_,
      [this, turn] {
        boxRow_->setOrientation(turn);
        // Beside, the game gets a little more of the width than the box;
        // below, they share the height.
        boxRow_->setSizes(turn == Qt::Horizontal ? QList<int>{45, 55} : QList<int>{1, 1});
      },
      Qt::QueuedConnection);
}

Event QtWindow::read() {
  Event event = events_.next().value_or(Event{});
  for (const auto& [key, field] : parts_.fields) event.values[key] = field->text().toStdString();
  for (const auto& [key, box] : parts_.boxes) {
    if (box->takeChanged()) event.values[key] = box->utf8Text();
  }
  for (const auto& [key, check] : parts_.checks) {
    event.values[key].assign(1, check->isChecked() ? '1' : '0');
  }
  for (const auto& [key, choice] : parts_.choices) {
    event.values[key] = choice->currentText().toStdString();
  }
  return event;
}

void QtWindow::setTitle(const std::string& title) { form_.setWindowTitle(toQt(title)); }

void QtWindow::showGame(const std::string& key, GameFrame frame) {
  if (const auto found = parts_.previews.find(key); found != parts_.previews.end()) {
    found->second->draw(std::move(frame.rows), frame.engine, frame.screen, frame.iwadFont);
  }
}

void QtWindow::refreshBeside(const std::string& listKey, const std::string& boxKey,
                             const std::string& previewKey, std::function<Refresh()> work) {
  refreshList_ = listKey;
  refreshBox_ = boxKey;
  refreshPreview_ = previewKey;
  refreshes_.ask(std::move(work));
}

void QtWindow::markGameLine(const std::string& key, std::size_t line) {
  if (const auto found = parts_.previews.find(key); found != parts_.previews.end()) {
    found->second->markLine(line);
  }
}

void QtWindow::choose(const std::string& key, const std::string& option) {
  if (const auto found = parts_.choices.find(key); found != parts_.choices.end()) {
    const QSignalBlocker quiet(found->second);
    found->second->setCurrentText(toQt(option));
  } else if (const auto check = parts_.checks.find(key); check != parts_.checks.end()) {
    const QSignalBlocker quiet(check->second);
    check->second->setChecked(option == "1");
  }
}

void QtWindow::setText(const std::string& key, const std::string& text) {
  if (const auto found = parts_.boxes.find(key); found != parts_.boxes.end()) {
    found->second->setUtf8Text(text);
    events_.forgetEdits();  // the program's own change is no edit
  } else if (const auto field = parts_.fields.find(key); field != parts_.fields.end()) {
    field->second->setText(toQt(text));
  }
}

std::string QtWindow::text(const std::string& key) const {
  const auto found = parts_.boxes.find(key);
  return found == parts_.boxes.end() ? std::string() : found->second->utf8Text();
}

void QtWindow::setProblems(const std::string& listKey, const std::string& boxKey,
                           const std::vector<ProblemRow>& rows) {
  if (const auto found = parts_.lists.find(listKey); found != parts_.lists.end()) {
    showProblemRows(*found->second, rows, events_);
  }
  if (const auto found = parts_.boxes.find(boxKey); found != parts_.boxes.end()) {
    std::set<std::size_t> lines;
    for (const ProblemRow& row : rows) {
      if (row.line != 0) lines.insert(row.line);
    }
    found->second->markLines(lines);
  }
}

void QtWindow::goToLine(const std::string& boxKey, std::size_t line) {
  const auto found = parts_.boxes.find(boxKey);
  if (found == parts_.boxes.end() || line == 0) return;
  ChangelogBox& box = *found->second;
  const int index = static_cast<int>(line) - 1;
  if (index >= box.lines()) return;
  box.setCursorPosition(index, 0);
  box.ensureLineVisible(index);
  box.setFocus();
}

std::string QtWindow::startProgram(const ProgramStart& start) { return programs_.start(start); }

void QtWindow::close() {
  if (!form_.isMaximized() && !form_.isFullScreen()) {
    keptSettings().setValue(kWindowSizeKey, form_.size());
  }
  events_.close();
  refreshes_.stopShowing();  // a closed form shows no more refreshes
  form_.closingByProgram = true;
  form_.close();
}

}  // namespace varnholt::gui
