#include "frontend/qt_result_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>

#include "frontend/qt_dialogs.h"
#include "frontend/qt_game_view.h"
#include "frontend/qt_support.h"
#include "frontend/qt_text_view.h"

namespace varnholt::gui {

void showResultWindow(ResultView view) {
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
    pageLayout->addWidget(game);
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
  QObject::connect(save, &QPushButton::clicked, [&] { saveTextAs(dialog, shownText()); });
  if (view.saveIntoMod) {
    auto* into = buttons->addButton("Save into Mod...", QDialogButtonBox::ActionRole);
    into->setObjectName("Save into Mod...");
    QObject::connect(into, &QPushButton::clicked,
                     [&] { saveIntoModAsked(dialog, view.saveIntoMod); });
  }
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);

  pages.front()->setFocus();
  dialog.exec();  // Esc rejects too
}

}  // namespace varnholt::gui
