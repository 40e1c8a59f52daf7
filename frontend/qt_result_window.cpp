/*
 * Shows a result in a modal dialog. There is one TextView for each text tab, plus an optional game
 * page. That page's GameMenuView and its engine and screen choosers are built only when the page
 * is first shown, or when its text is asked for. With more than one page, the pages go in a
 * QTabWidget; otherwise the lone page fills the dialog. Copy and Save As act on the current tab's
 * text, and Save into Mod appears only when the view carries something for it.
 */
#include "frontend/qt_result_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "frontend/qt_dialogs.h"
#include "frontend/qt_game_view.h"
#include "frontend/qt_support.h"
#include "frontend/qt_text_view.h"

namespace varnholt::gui {

namespace {

// Only what is in sight is made: the text tabs hold their texts as they
// came, and the game's view is drawn when its tab is first shown.
class ResultWindow : public QDialog {
 public:
  explicit ResultWindow(ResultView view) : view_(std::move(view)) {
    setObjectName("resultWindow");
    setWindowTitle(toQt(view_.title));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    std::vector<QWidget*> pages;
    for (std::size_t i = 0; i < view_.tabs.size(); ++i) {
      // The text is moved out, so view_.tabs[i].text is empty from here on; only the tab names are
      // used later.
      auto* area = new TextView(std::move(view_.tabs[i].text));
      area->setObjectName(i == 0 ? QString("resultText") : QString("resultText%1").arg(i));
      area->setAccessibleName(i == 0 ? toQt(view_.title) : toQt(view_.tabs[i].name));
      // The minimum size is widthCells columns plus the scroll bar and the frame on both sides,
      // and 30 rows high.
      area->setMinimumSize(area->cellsWide(view_.widthCells) +
                               area->verticalScrollBar()->sizeHint().width() +
                               2 * area->frameWidth(),
                           area->cellsHigh(30) + 2 * area->frameWidth());
      pages.push_back(area);
      texts_.push_back(area);
    }
    // An empty placeholder stands in for the game page until it is built.
    if (view_.game) {
      gamePage_ = new QWidget;
      pages.push_back(gamePage_);
    }
    // With a lone page no tab widget is made and tabs_ stays null, which shownText() takes as
    // index 0.
    if (pages.size() == 1) {
      layout->addWidget(pages.front());
    } else {
      tabs_ = new QTabWidget;
      tabs_->setObjectName("resultTabs");
      for (std::size_t i = 0; i < pages.size(); ++i) {
        // Text tabs come first, so an index past them is the game page, named after the game tab.
        tabs_->addTab(pages[i],
                      i < view_.tabs.size() ? toQt(view_.tabs[i].name) : toQt(view_.game->name));
      }
      // Switching to the game page builds it once; buildGamePage() returns at once after that.
      QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs_->widget(index) == gamePage_) buildGamePage();
      });
      layout->addWidget(tabs_);
    }
    addButtons(*layout);
    pages.front()->setFocus();
    fitToScreen();
  }

 private:
  void addButtons(QVBoxLayout& layout) {
    auto* buttons = new QDialogButtonBox;
    auto* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
    copy->setObjectName("Copy");
    auto* save = buttons->addButton("Save As...", QDialogButtonBox::ActionRole);
    save->setObjectName("Save As...");
    auto* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("Close");
    QObject::connect(copy, &QPushButton::clicked, this, [this] {
      QApplication::clipboard()->setText(QString::fromStdString(shownText()));
    });
    QObject::connect(save, &QPushButton::clicked, this, [this] { saveTextAs(*this, shownText()); });
    if (view_.saveIntoMod) {
      auto* into = buttons->addButton("Save into Mod...", QDialogButtonBox::ActionRole);
      into->setObjectName("Save into Mod...");
      QObject::connect(into, &QPushButton::clicked, this,
                       [this] { saveIntoModAsked(*this, view_.saveIntoMod); });
    }
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout.addWidget(buttons);
  }

  // As the form is: two thirds of the screen, never below what the window
  // needs nor beyond the screen; it can be resized and maximised.
  void fitToScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QSize available = screen->availableGeometry().size();
    // On a 1920×1080 available area the window is at least 1280×720 (or its size hint, if that is
    // larger), and never larger than the area.
    resize(sizeHint().expandedTo(available * 2 / 3).boundedTo(available));
  }

  void buildGamePage() {
    // Called both by the tab switch and by shownText(), so it must build only once.
    if (game_ != nullptr) return;
    const GameTab& tab = *view_.game;
    game_ = new GameMenuView(tab);
    auto* page = new QVBoxLayout(gamePage_);
    page->setContentsMargins(0, 0, 0, 0);
    auto* choices = new QHBoxLayout;
    auto* engines = new QComboBox;
    engines->setObjectName("gameEngine");
    for (const Engine engine : tab.engines) {
      engines->addItem(toQt(std::string(profileOf(engine).name)));
    }
    auto* screens = new QComboBox;
    screens->setObjectName("gameScreen");
    for (const GameScreen& screen : tab.screens) screens->addItem(toQt(screen.label()));
    for (const auto& [text, box] :
         {std::pair{"&Engine:", engines}, std::pair{"&Screen:", screens}}) {
      auto* label = new QLabel(text);
      label->setBuddy(box);
      // "&Engine:" becomes the accessible name "Engine".
      box->setAccessibleName(QString(text).remove('&').remove(':'));
      choices->addWidget(label);
      choices->addWidget(box);
    }
    const auto redraw = [this, engines, screens] {
      const GameTab& shown = *view_.game;
      // An index of -1, which a combo box reports when nothing is chosen, is clamped to 0.
      game_->draw(shown.engines[static_cast<std::size_t>(std::max(0, engines->currentIndex()))],
                  shown.screens[static_cast<std::size_t>(std::max(0, screens->currentIndex()))]);
    };
    QObject::connect(engines, &QComboBox::currentIndexChanged, this, redraw);
    QObject::connect(screens, &QComboBox::currentIndexChanged, this, redraw);
    choices->addStretch();
    page->addLayout(choices);
    page->addWidget(game_);
  }

  // The shown tab's text, for Copy and Save As.
  std::string shownText() {
    const int index = tabs_ == nullptr ? 0 : tabs_->currentIndex();
    // Indexes below the number of text tabs are text tabs, since those were added first.
    if (index < static_cast<int>(texts_.size()))
      return texts_[static_cast<std::size_t>(index)]->text();
    // Otherwise the game page is shown; it is built here if needed, so Copy works on it even if it
    // was never shown.
    buildGamePage();
    return game_->plainText();
  }

  ResultView view_;
  QTabWidget* tabs_ = nullptr;
  std::vector<TextView*> texts_;
  QWidget* gamePage_ = nullptr;  // the game's tab, filled when first shown
  GameMenuView* game_ = nullptr;
};

}  // namespace

void showResultWindow(ResultView view) {
  // exec() blocks until the dialog closes, so the window can live on the stack.
  ResultWindow window(std::move(view));
  window.exec();  // Esc rejects too
}

}  // namespace varnholt::gui
