#include "frontend/qt_toolkit.h"

#include "engine/text_ops.h"

#include "frontend/qt_changelog_box.h"
#include "frontend/qt_game_view.h"
#include "frontend/qt_palette.h"
#include "frontend/qt_support.h"
#include "frontend/qt_text_view.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include "engine/screen_fit.h"

namespace varnholt::gui {

namespace {

// A top-level form that tells its owner when the user asks to close it,
// and stays open: the owner decides.
class FormWidget : public QWidget {
 public:
  std::function<void()> onCloseRequested;
  std::function<void(int width)> onResized;
  bool closingByProgram = false;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (onResized) onResized(event->size().width());
  }

  void closeEvent(QCloseEvent* event) override {
    if (closingByProgram || !onCloseRequested) {
      event->accept();
      return;
    }
    event->ignore();
    onCloseRequested();
  }
};

// Where a row's parts go: side by side in its line or, for the box's row, in
// a splitter.
struct Place {
  QHBoxLayout* line = nullptr;
  QSplitter* splitter = nullptr;
  QLabel* pendingLabel = nullptr;  // a label waiting for the part it names

  void put(QWidget* widget, int stretch = 0) {
    if (splitter == nullptr) {
      line->addWidget(widget, stretch);
      return;
    }
    splitter->addWidget(widget);
    splitter->setStretchFactor(splitter->count() - 1, stretch);
  }
};

class QtWindow : public Window {
 public:
  explicit QtWindow(const WindowLayout& layout) {
    form_.setObjectName("mainForm");
    form_.setWindowTitle(toQt(layout.title));
    form_.onCloseRequested = [this] { push({}); };
    // An edit is reported once the user has rested a moment.
    edits_.setSingleShot(true);
    edits_.setInterval(250);
    QObject::connect(&edits_, &QTimer::timeout, [this] {
      Event event;
      event.kind = Event::Kind::Edited;
      push(std::move(event));
    });
    auto* rows = new QVBoxLayout(&form_);
    for (const Row& row : layout.rows) {
      auto* line = new QHBoxLayout;
      // The box takes the room a larger window gives, the problems some of it.
      const bool box = std::any_of(row.begin(), row.end(), [](const Element& e) {
        return std::holds_alternative<TextBox>(e);
      });
      const bool list = std::any_of(row.begin(), row.end(), [](const Element& e) {
        return std::holds_alternative<ProblemList>(e);
      });
      rows->addLayout(line, box ? 3 : list ? 1 : 0);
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
        std::visit([&](const auto& e) { add(e, place); }, element);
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
    form_.onResized = [this](int width) {
      if (boxRow_ == nullptr) return;
      const Qt::Orientation turn = width < kNarrowWindow ? Qt::Vertical : Qt::Horizontal;
      if (boxRow_->orientation() == turn && boxRowSplit_) return;
      boxRowSplit_ = true;
      QMetaObject::invokeMethod(
          &form_,
          [this, turn] {
            boxRow_->setOrientation(turn);
            // Beside, the game gets a little more of the width than the
            // box; below, they share the height.
            boxRow_->setSizes(turn == Qt::Horizontal ? QList<int>{45, 55} : QList<int>{1, 1});
          },
          Qt::QueuedConnection);
    };
    // A window that uses the screen: two thirds of it, on a small screen
    // enough for the game beside the box, never below what the form needs
    // nor beyond the screen; it can be resized and maximised.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize available = screen->availableGeometry().size();
      const QSize room = (available * 2 / 3).expandedTo(QSize(kNarrowWindow, 700));
      form_.resize(form_.sizeHint().expandedTo(room).boundedTo(available));
    }
    form_.show();
  }

  ~QtWindow() override {
    if (loop_ != nullptr) loop_->quit();
    {
      const std::lock_guard lock(refresh_.mutex);
      refresh_.stopping = true;
    }
    refresh_.changed.notify_one();
    if (refresh_.worker.joinable()) refresh_.worker.join();
  }

  Event read() override {
    if (pending_.empty() && !closed_) {
      QEventLoop loop;
      loop_ = &loop;
      loop.exec();
      loop_ = nullptr;
    }
    Event event;
    if (!pending_.empty() && !closed_) {
      event = std::move(pending_.front());
      pending_.pop_front();
    }
    for (const auto& [key, field] : fields_) event.values[key] = field->text().toStdString();
    for (const auto& [key, box] : boxes_) event.values[key] = box->utf8Text();
    for (const auto& [key, check] : checks_) {
      event.values[key].assign(1, check->isChecked() ? '1' : '0');
    }
    for (const auto& [key, choice] : choices_)
      event.values[key] = choice->currentText().toStdString();
    return event;
  }

  void setTitle(const std::string& title) override { form_.setWindowTitle(toQt(title)); }

  void showGame(const std::string& key, GameFrame frame) override {
    if (const auto found = previews_.find(key); found != previews_.end()) {
      found->second->show(std::move(frame.rows), frame.engine, frame.screen, frame.iwadFont);
    }
  }

  void refreshBeside(const std::string& listKey, const std::string& boxKey,
                     const std::string& previewKey, std::function<Refresh()> work) override {
    {
      const std::lock_guard lock(refresh_.mutex);
      refresh_.next = std::move(work);
      ++refresh_.wanted;
    }
    refresh_.changed.notify_one();
    if (!refresh_.worker.joinable()) {
      refresh_.worker = std::thread(
          [this, listKey, boxKey, previewKey] { refreshLoop(listKey, boxKey, previewKey); });
    }
  }

  void markGameLine(const std::string& key, std::size_t line) override {
    if (const auto found = previews_.find(key); found != previews_.end()) {
      found->second->markLine(line);
    }
  }

  void choose(const std::string& key, const std::string& option) override {
    if (const auto found = choices_.find(key); found != choices_.end()) {
      const QSignalBlocker quiet(found->second);
      found->second->setCurrentText(toQt(option));
    }
  }

  void setText(const std::string& key, const std::string& text) override {
    if (const auto found = boxes_.find(key); found != boxes_.end()) {
      found->second->setUtf8Text(text);
      edits_.stop();  // the program's own change is no edit
    }
  }

  std::string text(const std::string& key) const override {
    const auto found = boxes_.find(key);
    return found == boxes_.end() ? std::string() : found->second->utf8Text();
  }

  void setProblems(const std::string& listKey, const std::string& boxKey,
                   const std::vector<ProblemRow>& rows) override {
    std::set<std::size_t> lines;
    if (const auto found = lists_.find(listKey); found != lists_.end()) {
      QListWidget& list = *found->second;
      list.setUpdatesEnabled(false);
      list.clear();
      for (const ProblemRow& row : rows) {
        auto* item = new QListWidgetItem(toQt(row.text));
        item->setData(Qt::UserRole, static_cast<qulonglong>(row.line));
        item->setToolTip(item->text());  // the whole message, however narrow the list
        list.addItem(item);
        if (row.line != 0) lines.insert(row.line);
      }
      list.setUpdatesEnabled(true);
    }
    if (const auto found = boxes_.find(boxKey); found != boxes_.end()) {
      found->second->markLines(lines);
    }
  }

  void goToLine(const std::string& boxKey, std::size_t line) override {
    const auto found = boxes_.find(boxKey);
    if (found == boxes_.end() || line == 0) return;
    ChangelogBox& box = *found->second;
    const int index = static_cast<int>(line) - 1;
    if (index >= box.lines()) return;
    box.setCursorPosition(index, 0);
    box.ensureLineVisible(index);
    box.setFocus();
  }

  void close() override {
    closed_ = true;
    edits_.stop();
    form_.closingByProgram = true;
    form_.close();
  }

 private:
  // The refreshes' own thread: it works out the newest one asked for and
  // hands its result to the window's thread, which shows it unless a newer
  // one was asked for meanwhile.
  void refreshLoop(std::string listKey, std::string boxKey, std::string previewKey) {
    for (;;) {
      std::function<Refresh()> work;
      std::uint64_t generation = 0;
      {
        std::unique_lock lock(refresh_.mutex);
        refresh_.changed.wait(lock, [this] { return refresh_.stopping || refresh_.next; });
        if (refresh_.stopping) return;
        work = std::move(refresh_.next);
        refresh_.next = nullptr;
        generation = refresh_.wanted;
      }
      auto result = std::make_shared<Refresh>(work());
      QMetaObject::invokeMethod(
          &form_,
          [this, result, generation, listKey, boxKey, previewKey] {
            if (generation != refresh_.wanted.load()) return;  // a newer one is on its way
            setProblems(listKey, boxKey, result->problems);
            showGame(previewKey, std::move(result->game));
          },
          Qt::QueuedConnection);
    }
  }

  void push(Event event) {
    pending_.push_back(std::move(event));
    if (loop_ != nullptr) loop_->quit();
  }

  void edited() { edits_.start(); }

  void add(const Label& label, Place& place) {
    auto* widget = new QLabel(toQt(label.text));
    widget->setMinimumSize(cellsWide(*widget, label.width), cellsHigh(*widget, 1));
    place.put(widget);
    place.pendingLabel = widget;
  }

  void add(const InputField& field, Place& place) {
    auto* edit = new QLineEdit(toQt(field.initialText));
    edit->setObjectName(toQt(field.key));
    edit->setMaxLength(std::numeric_limits<int>::max());
    if (field.width) {
      // QLineEdit's own size hint is 17 'x' wide plus its frame and margins.
      const int chrome = edit->sizeHint().width() - 17 * edit->fontMetrics().horizontalAdvance('x');
      edit->setFixedWidth(cellsWide(*edit, *field.width) + chrome);
    }
    if (place.pendingLabel != nullptr) {
      place.pendingLabel->setBuddy(edit);
      edit->setAccessibleName(place.pendingLabel->text());
      place.pendingLabel = nullptr;
    }
    QObject::connect(edit, &QLineEdit::textEdited, [this] { edited(); });
    place.put(edit);
    fields_.emplace(field.key, edit);
  }

  void add(const TextBox& box, Place& place) {
    auto* edit = new ChangelogBox;
    edit->setObjectName(toQt(box.key));
    edit->setAccessibleName(toQt(box.accessibleName));
    edit->setUtf8Text(box.initialText);
    const QFontMetrics metrics(edit->font());
    edit->setMinimumSize(box.width * metrics.averageCharWidth() + edit->marginPixels() +
                             edit->verticalScrollBar()->sizeHint().width() + 2 * edit->frameWidth(),
                         box.height * metrics.lineSpacing() + 2 * edit->frameWidth());
    edit->onFileDropped = [this](const QString& path) {
      Event event;
      event.kind = Event::Kind::FileDropped;
      event.path = path.toStdString();
      push(std::move(event));
    };
    QObject::connect(edit, &QsciScintilla::textChanged, [this] { edited(); });
    QObject::connect(edit, &QsciScintilla::cursorPositionChanged, [this](int line, int) {
      if (line == cursorLine_) return;
      cursorLine_ = line;
      Event event;
      event.kind = Event::Kind::CursorMoved;
      event.line = static_cast<std::size_t>(line) + 1;
      push(std::move(event));
    });
    place.put(edit);
    boxes_.emplace(box.key, edit);
  }

  void add(const CheckBox& check, Place& place) {
    auto* box = new QCheckBox(toQt(check.text));
    box->setObjectName(toQt(check.key));
    box->setChecked(check.checked);
    QObject::connect(box, &QCheckBox::toggled, [this] { edited(); });
    place.put(box);
    checks_.emplace(check.key, box);
  }

  void add(const Choice& choice, Place& place) {
    auto* box = new QComboBox;
    box->setObjectName(toQt(choice.key));
    for (const std::string& option : choice.options) box->addItem(toQt(option));
    box->setCurrentText(toQt(choice.initial));
    if (place.pendingLabel != nullptr) {
      // A screen reader names a combo box after its buddy label.
      place.pendingLabel->setBuddy(box);
      box->setAccessibleName(place.pendingLabel->text());
      place.pendingLabel = nullptr;
    }
    QObject::connect(box, &QComboBox::currentIndexChanged, [this] { edited(); });
    place.put(box);
    choices_.emplace(choice.key, box);
  }

  void add(const GamePreview& preview, Place& place) {
    auto* view = new GameMenuView(toQt(preview.key), toQt(preview.accessibleName));
    view->onRowActivated = [this](std::size_t row) {
      Event event;
      event.kind = Event::Kind::ProblemChosen;
      event.line = row;
      push(std::move(event));
    };
    auto* scroll = new QScrollArea;
    scroll->setObjectName(toQt(preview.key + "Scroll"));
    scroll->setWidget(view);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);  // the view inside takes the keyboard
    scroll->setStyleSheet("QScrollArea { background: black; }");
    place.put(scroll, 1);
    previews_.emplace(preview.key, view);
  }

  void add(const ProblemList& problems, Place& place) {
    auto* list = new QListWidget;
    list->setObjectName(toQt(problems.key));
    list->setAccessibleName(toQt(problems.accessibleName));
    list->setUniformItemSizes(true);  // one line each: no row is measured alone
    list->setMinimumHeight(cellsHigh(*list, problems.height) + 2 * list->frameWidth());
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(list, &QListWidget::itemActivated, [this](QListWidgetItem* item) {
      Event event;
      event.kind = Event::Kind::ProblemChosen;
      event.line = static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong());
      push(std::move(event));
    });
    place.put(list);
    lists_.emplace(problems.key, list);
  }

  void add(const Button& button, Place& place) {
    auto* push = new QPushButton(toQt(button.text));
    push->setObjectName(toQt(button.text));
    push->setAutoDefault(false);
    if (!button.shortcut.empty()) {
      push->setShortcut(QKeySequence(toQt(button.shortcut), QKeySequence::PortableText));
    }
    QObject::connect(push, &QPushButton::clicked, [this, text = button.text] {
      Event event;
      event.kind = Event::Kind::Button;
      event.button = text;
      this->push(std::move(event));
    });
    place.put(push);
  }

  FormWidget form_;
  QTimer edits_;
  std::map<std::string, QLineEdit*> fields_;
  std::map<std::string, ChangelogBox*> boxes_;
  std::map<std::string, QCheckBox*> checks_;
  std::map<std::string, QComboBox*> choices_;
  std::map<std::string, GameMenuView*> previews_;
  int cursorLine_ = -1;
  // Narrower than this, the game preview goes below the box.
  static constexpr int kNarrowWindow = 1100;
  QSplitter* boxRow_ = nullptr;
  bool boxRowSplit_ = false;  // whether the window's width has set the split
  struct {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<Refresh()> next;  // the newest refresh not yet begun
    std::atomic<std::uint64_t> wanted{0};
    bool stopping = false;
    std::thread worker;
  } refresh_;
  std::map<std::string, QListWidget*> lists_;
  QEventLoop* loop_ = nullptr;
  std::deque<Event> pending_;
  bool closed_ = false;
};

// Writes `text` to a file the user picks, whole or not at all.
void saveAs(QWidget& parent, const std::string& text) {
  const QString path = QFileDialog::getSaveFileName(&parent, "Save As");
  if (path.isEmpty()) return;
  QSaveFile file(path);
  const bool saved = file.open(QIODevice::WriteOnly) &&
                     file.write(text.data(), static_cast<qint64>(text.size())) ==
                         static_cast<qint64>(text.size()) &&
                     file.commit();
  if (!saved) {
    QMessageBox::warning(&parent, "Cannot save",
                         "Cannot write " + path + ": " + file.errorString());
  }
}

// Asks for a pk3 or a mod folder and saves the changelog's three files
// into it, saying what came of it.
void saveIntoMod(QWidget& parent, const std::function<ModSaved(const std::string&)>& save) {
  QMessageBox which(QMessageBox::Question, "Save into Mod",
                    "Save the changelog's three files into a pk3 or into a mod folder? Nothing "
                    "else of the mod changes.",
                    QMessageBox::Cancel, &parent);
  which.setObjectName("saveIntoModChoice");
  QPushButton* pk3 = which.addButton("A pk3...", QMessageBox::AcceptRole);
  pk3->setObjectName("A pk3...");
  QPushButton* folder = which.addButton("A Folder...", QMessageBox::AcceptRole);
  folder->setObjectName("A Folder...");
  which.exec();
  QString path;
  if (which.clickedButton() == pk3) {
    path = QFileDialog::getOpenFileName(&parent, "Save into a pk3", {},
                                        "Mods (*.pk3 *.pk7 *.zip);;All files (*)");
  } else if (which.clickedButton() == folder) {
    path = QFileDialog::getExistingDirectory(&parent, "Save into a mod folder");
  }
  if (path.isEmpty()) return;
  const ModSaved saved = save(path.toStdString());
  if (!saved.error.empty()) {
    QMessageBox::warning(&parent, "Cannot save into the mod", toQt(saved.error));
    return;
  }
  QString text =
      "Wrote menudef.changelog, cvarinfo.changelog and keyconf.changelog into " + path + ".";
  for (const std::string& warning : saved.warnings) text += "\n\nWarning: " + toQt(warning);
  QMessageBox::information(&parent, "Saved into the mod", text);
}

}  // namespace

QtToolkit::QtToolkit() {
  installReadableTextAccessibility();
  QApplication::setApplicationName("varnholt");
  // The installed desktop entry and icon share this id.
  QGuiApplication::setDesktopFileName("io.github.orvanto.varnholt");
  QApplication::setWindowIcon(QIcon::fromTheme("io.github.orvanto.varnholt"));
}

void QtToolkit::chooseTheme() {
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(darkTealPalette());
}

std::unique_ptr<Window> QtToolkit::openWindow(const WindowLayout& layout) {
  return std::make_unique<QtWindow>(layout);
}

std::optional<std::string> QtToolkit::chooseFileToSave(const std::string& title) {
  const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), toQt(title));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> QtToolkit::chooseFileToOpen(const std::string& title) {
  const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), toQt(title));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::string QtToolkit::ask(const Question& question) {
  QMessageBox box(QMessageBox::Question, toQt(question.title), toQt(question.text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  box.setObjectName("question");
  std::map<QAbstractButton*, std::string> answers;
  for (const std::string& text : question.buttons) {
    QPushButton* button = box.addButton(toQt(text), QMessageBox::ActionRole);
    button->setObjectName(toQt(text));
    answers[button] = text;
    if (text == question.defaultButton) {
      box.setDefaultButton(button);
      box.setEscapeButton(button);
    }
  }
  box.exec();
  const auto found = answers.find(box.clickedButton());
  return found == answers.end() ? question.defaultButton : found->second;
}

void QtToolkit::showMessage(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, toQt(title), toQt(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName("message");
  box.exec();
}

void QtToolkit::showResult(ResultView view) {
  QDialog dialog;
  dialog.setObjectName("resultWindow");
  dialog.setWindowTitle(toQt(view.title));
  auto* layout = new QVBoxLayout(&dialog);

  // Each tab's text for Copy and Save As, by tab index.
  std::vector<std::function<std::string()>> texts;
  std::vector<QWidget*> pages;
  for (std::size_t i = 0; i < view.tabs.size(); ++i) {
    auto* area = new TextView(std::move(view.tabs[i].text));
    area->setObjectName(i == 0 ? QString("resultText") : QString("resultText%1").arg(i));
    area->setAccessibleName(i == 0 ? toQt(view.title) : toQt(view.tabs[i].name));
    area->setMinimumSize(area->cellsWide(view.widthCells) +
                             area->verticalScrollBar()->sizeHint().width() + 2 * area->frameWidth(),
                         area->cellsHigh(30) + 2 * area->frameWidth());
    pages.push_back(area);
    texts.push_back([area] { return area->text(); });
  }
  GameMenuView* game = nullptr;
  if (view.game) {
    const GameTab& tab = *view.game;
    game = new GameMenuView(tab);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("gameScroll");
    scroll->setWidget(game);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet("QScrollArea { background: black; }");
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* choices = new QHBoxLayout;
    auto* engines = new QComboBox;
    engines->setObjectName("gameEngine");
    for (const Engine engine : tab.engines)
      engines->addItem(toQt(std::string(profileOf(engine).name)));
    auto* screens = new QComboBox;
    screens->setObjectName("gameScreen");
    for (const GameScreen& screen : tab.screens) screens->addItem(toQt(screen.label()));
    for (const auto& [text, box] :
         {std::pair{"&Engine:", engines}, std::pair{"&Screen:", screens}}) {
      auto* label = new QLabel(text);
      label->setBuddy(box);
      box->setAccessibleName(QString(text).remove('&').remove(':'));
      choices->addWidget(label);
      choices->addWidget(box);
    }
    const auto redraw = [game, engines, screens, &tab] {
      game->show(tab.engines[static_cast<std::size_t>(std::max(0, engines->currentIndex()))],
                 tab.screens[static_cast<std::size_t>(std::max(0, screens->currentIndex()))]);
    };
    QObject::connect(engines, &QComboBox::currentIndexChanged, redraw);
    QObject::connect(screens, &QComboBox::currentIndexChanged, redraw);
    choices->addStretch();
    pageLayout->addLayout(choices);
    pageLayout->addWidget(scroll);
    pages.push_back(page);
    texts.push_back([game] { return game->plainText(); });
  }
  QTabWidget* tabs = nullptr;
  if (pages.size() == 1) {
    layout->addWidget(pages.front());
  } else {
    tabs = new QTabWidget;
    tabs->setObjectName("resultTabs");
    for (std::size_t i = 0; i < pages.size(); ++i) {
      tabs->addTab(pages[i],
                   i < view.tabs.size() ? toQt(view.tabs[i].name) : toQt(view.game->name));
    }
    layout->addWidget(tabs);
  }
  const auto shownText = [&] { return texts[tabs == nullptr ? 0 : tabs->currentIndex()](); };

  auto* buttons = new QDialogButtonBox;
  auto* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
  copy->setObjectName("Copy");
  auto* save = buttons->addButton("Save As...", QDialogButtonBox::ActionRole);
  save->setObjectName("Save As...");
  auto* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName("Close");
  QObject::connect(copy, &QPushButton::clicked, [&] {
    QApplication::clipboard()->setText(QString::fromStdString(shownText()));
  });
  QObject::connect(save, &QPushButton::clicked, [&] { saveAs(dialog, shownText()); });
  if (view.saveIntoMod) {
    auto* into = buttons->addButton("Save into Mod...", QDialogButtonBox::ActionRole);
    into->setObjectName("Save into Mod...");
    QObject::connect(into, &QPushButton::clicked, [&] { saveIntoMod(dialog, view.saveIntoMod); });
  }
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);

  pages.front()->setFocus();
  dialog.exec();  // Esc rejects too
}

}  // namespace varnholt::gui
