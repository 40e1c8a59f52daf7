// A ProblemList: one row a problem, its whole message as its tooltip;
// activating a row reports its line. A row with a mend holds a button for
// it at its right end, which the message's text keeps clear of.
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include "frontend/qt_form_parts.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

namespace {

// Rows as wide as the list, so that a row's mend button sits at its right
// end in sight: the list gives every row the first one's size.
void fitRows(QListWidget& list) {
  if (list.count() == 0) return;
  QListWidgetItem* first = list.item(0);
  first->setSizeHint(QSize());
  const QSize size(list.viewport()->width(), list.sizeHintForRow(0));
  for (int row = 0; row < list.count(); ++row) list.item(row)->setSizeHint(size);
  list.doItemsLayout();  // the list keeps the size it measured last otherwise
}

// Fits the rows again whenever the list's width changes.
class RowFitter : public QObject {
 public:
  explicit RowFitter(QListWidget& list) : QObject(&list), list_(list) {
    list.viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == list_.viewport()) fitRows(list_);
    return false;
  }

 private:
  QListWidget& list_;
};

}  // namespace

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
  new RowFitter(*list);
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
  fitRows(list);
  list.setUpdatesEnabled(true);
}

}  // namespace varnholt::gui
