// What building a form's elements shares: where in the form the next part
// goes, and the parts built so far by key, with the queue their events go
// to. Each element kind is built by a function of its own (qt_element_*.cpp).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <map>
#include <string>

#include "frontend/qt_event_queue.h"
#include "frontend/toolkit.h"

namespace varnholt::gui {

class ChangelogBox;
class GameMenuView;

// Where a row's parts go: side by side in its line, in a splitter for the
// box's row, or for a row of a label and its field, in a grid row whose
// first column holds the labels of the rows around it.
struct Place {
  QHBoxLayout* line = nullptr;
  QSplitter* splitter = nullptr;
  QGridLayout* grid = nullptr;
  int gridRow = 0;
  int gridColumn = 0;
  int gridParts = 0;               // the parts of the row: the last spans the columns left
  QLabel* pendingLabel = nullptr;  // a label waiting for the part it names

  void put(QWidget* widget, int stretch = 0) {
    if (grid != nullptr) {
      // The field's column takes the room; a field of a fixed width keeps
      // to its left.
      const Qt::Alignment align = gridColumn == 1 && widget->maximumWidth() < QWIDGETSIZE_MAX
                                      ? Qt::AlignLeft
                                      : Qt::Alignment();
      const bool last = gridColumn == gridParts - 1;
      grid->addWidget(widget, gridRow, gridColumn++, 1, last ? -1 : 1, align);
      return;
    }
    if (splitter == nullptr) {
      line->addWidget(widget, stretch);
      return;
    }
    splitter->addWidget(widget);
    splitter->setStretchFactor(splitter->count() - 1, stretch);
  }

  // The label waiting for `part` names it, for screen readers too: Qt 6.4
  // names a combo box after its buddy label, not its accessible name.
  void name(QWidget& part) {
    if (pendingLabel == nullptr) return;
    pendingLabel->setBuddy(&part);
    part.setAccessibleName(pendingLabel->text());
    pendingLabel = nullptr;
  }
};

struct FormParts {
  explicit FormParts(EventQueue& queue) : events(queue) {}

  EventQueue& events;
  std::map<std::string, QLineEdit*> fields;
  std::map<std::string, ChangelogBox*> boxes;
  std::map<std::string, QCheckBox*> checks;
  std::map<std::string, QComboBox*> choices;
  std::map<std::string, GameMenuView*> previews;
  std::map<std::string, QListWidget*> lists;
};

// Builds `element` into `place`, its events going to `parts.events`.
void addElement(const Label& label, Place& place, FormParts& parts);
void addElement(const InputField& field, Place& place, FormParts& parts);
void addElement(const TextBox& box, Place& place, FormParts& parts);
void addElement(const CheckBox& check, Place& place, FormParts& parts);
void addElement(const Choice& choice, Place& place, FormParts& parts);
void addElement(const GamePreview& preview, Place& place, FormParts& parts);
void addElement(const ProblemList& problems, Place& place, FormParts& parts);
void addElement(const Button& button, Place& place, FormParts& parts);

// Shows `rows` in a list built for a ProblemList; a row's mend button
// reports its press to `events`.
void showProblemRows(QListWidget& list, const std::vector<ProblemRow>& rows, EventQueue& events);

}  // namespace varnholt::gui
