// A ProblemList: one row a problem, its whole message as its tooltip;
// activating a row reports its line. A row with a mend holds a button for
// it at its right end, which the message's text keeps clear of.
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include "frontend/qt_form_parts.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

void addElement(const ProblemList& problems, Place& place, FormParts& parts) {
  auto* list = new QListWidget;
  list->setObjectName(toQt(problems.key));
  list->setAccessibleName(toQt(problems.accessibleName));
  list->setUniformItemSizes(true);  // one line each: no row is measured alone
  list->setMinimumHeight(cellsHigh(*list, problems.height) + 2 * list->frameWidth());
  list->setTextElideMode(Qt::ElideMiddle);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QObject::connect(list, &QListWidget::itemActivated,
                   [&events = parts.events](QListWidgetItem* item) {
                     Event event;
                     event.kind = Event::Kind::ProblemChosen;
                     event.line = static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong());
                     events.push(std::move(event));
                   });
  place.put(list);
  parts.lists.emplace(problems.key, list);
}

void showProblemRows(QListWidget& list, const std::vector<ProblemRow>& rows, EventQueue& events) {
  list.setUpdatesEnabled(false);
  list.clear();
  for (const ProblemRow& row : rows) {
    auto* item = new QListWidgetItem(toQt(row.text));
    item->setData(Qt::UserRole, static_cast<qulonglong>(row.line));
    item->setToolTip(item->text());  // the whole message, however narrow the list
    list.addItem(item);
    if (row.action.empty()) continue;
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch();
    auto* mend = new QPushButton(toQt(row.action));
    mend->setObjectName(toQt(row.action));
    mend->setAccessibleDescription(item->text());
    mend->setAutoDefault(false);
    // One line high, as the row is.
    mend->setMaximumHeight(list.fontMetrics().height() + 2);
    line->addWidget(mend);
    QObject::connect(mend, &QPushButton::clicked, [&events, text = row.action] {
      Event event;
      event.kind = Event::Kind::Button;
      event.button = text;
      events.push(std::move(event));
    });
    list.setItemWidget(item, holder);
  }
  list.setUpdatesEnabled(true);
}

}  // namespace varnholt::gui
