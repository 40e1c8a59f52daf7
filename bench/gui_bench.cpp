// The desktop program's costs on long text, on the offscreen platform: the
// conversion of a 100,000-line changelog (what varnholt-convert does) beside
// Submit until the result window is painted, setting such a text into the
// form's box, refreshing the problem list, a million lines through box and
// result, and opening the form beside a bare Qt window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "bench/sample_changelog.h"
#include "engine/changelog_to_menu.h"
#include "engine/game_view.h"
#include "engine/menu_check.h"
#include "engine/mod_files.h"
#include "frontend/main_form.h"
#include "frontend/qt_toolkit.h"

namespace varnholt::bench {
namespace {

constexpr int kLines = 100'000;

// Spins the event loop until `widget` (or a child) has painted once.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

void waitForPaint(QWidget& widget) {
  PaintWatch watch;
  for (QWidget* child : widget.findChildren<QWidget*>()) child->installEventFilter(&watch);
  widget.installEventFilter(&watch);
  widget.update();
  while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

gui::QtToolkit& toolkit() {
  static gui::QtToolkit instance;
  static bool themed = (instance.chooseTheme(), true);
  (void)themed;
  return instance;
}

void BM_ConvertForResult(benchmark::State& state) {
  const std::string changelog = sampleChangelog(kLines);
  for (auto _ : state) {
    const auto lines = splitContentLines(changelog);
    benchmark::DoNotOptimize(changelogToMenu({}, lines));
  }
}

// Runs `show` (which opens the modal result window) and dismisses the
// window once it has painted.
void untilResultPainted(const std::function<void()>& show) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "resultWindow" && widget->isVisible()) {
        poll.stop();
        waitForPaint(*widget);
        qobject_cast<QDialog*>(widget)->reject();
      }
    }
  });
  poll.start(0);
  show();
}

// What Submit does after the form closes: convert, build the result's tabs
// and the game's view, and show them until painted.
void submitAndShow(gui::QtToolkit& qt, const std::string& changelog) {
  const auto lines = splitContentLines(changelog);
  const ConversionSettings settings;
  gui::ResultView view{"Converted Changelog", 100, {}, std::nullopt, {}};
  view.tabs.push_back({"MENUDEF", changelogToMenu(settings, lines)});
  view.tabs.push_back({"CVARINFO and link", cvarinfoDefinition(settings)});
  view.game = gui::GameTab{
      "In the game", {Engine::GZDoom}, settings.screens, settings.iwadFont, [&](Engine engine) {
        return gameMenu(settings, lines, engine);
      }};
  untilResultPainted([&] { qt.showResult(std::move(view)); });
}

void BM_SubmitToPaintedResult(benchmark::State& state) {
  auto& qt = toolkit();
  const std::string changelog = sampleChangelog(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) submitAndShow(qt, changelog);
}

void BM_SetTextIntoBox(benchmark::State& state) {
  auto& qt = toolkit();
  const auto window = qt.openWindow(gui::mainFormLayout());
  const std::string changelog = sampleChangelog(static_cast<std::size_t>(state.range(0)));
  QWidget* form = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "mainForm" && widget->isVisible()) form = widget;
  }
  for (auto _ : state) {
    window->setText("-CONTENT-", changelog);
    waitForPaint(*form);
    state.PauseTiming();
    window->setText("-CONTENT-", "");
    state.ResumeTiming();
  }
  window->close();
}

// The problem list after an edit: the check of the whole text and the rows
// shown, for a changelog whose every section name holds a blank.
void BM_RefreshProblems(benchmark::State& state) {
  auto& qt = toolkit();
  const auto window = qt.openWindow(gui::mainFormLayout());
  std::string changelog = sampleChangelog(static_cast<std::size_t>(state.range(0)));
  for (std::size_t at = 0; (at = changelog.find("\n==", at)) != std::string::npos; at += 3) {
    changelog.insert(at + 3, "New ");
  }
  window->setText("-CONTENT-", changelog);
  for (auto _ : state) {
    const auto lines = splitContentLines(changelog);
    std::vector<gui::ProblemRow> rows;
    for (const MenuProblem& problem : findMenuProblems({}, lines)) {
      rows.push_back(
          {problem.line, "line " + std::to_string(problem.line) + ": " + problem.message});
    }
    window->setProblems("-PROBLEMS-", "-CONTENT-", rows);
    QApplication::processEvents();
  }
  window->close();
}

// A million lines: into the box, then Submit until the result is painted.
void BM_MillionLinesIntoBoxAndSubmit(benchmark::State& state) {
  auto& qt = toolkit();
  const std::string changelog = sampleChangelog(1'000'000);
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const auto window = qt.openWindow(gui::mainFormLayout());
    window->setText("-CONTENT-", changelog);
    state.counters["into box ms"] = static_cast<double>(clock.restart());
    const std::string text = window->text("-CONTENT-");
    state.counters["out of box ms"] = static_cast<double>(clock.restart());
    window->close();
    submitAndShow(qt, text);
    state.counters["submit to painted ms"] = static_cast<double>(clock.elapsed());
  }
}

void BM_OpenFormUntilPainted(benchmark::State& state) {
  auto& qt = toolkit();
  for (auto _ : state) {
    const auto window = qt.openWindow(gui::mainFormLayout());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "mainForm" && widget->isVisible()) waitForPaint(*widget);
    }
    window->close();
  }
}

void BM_OpenBareWindowUntilPainted(benchmark::State& state) {
  toolkit();
  for (auto _ : state) {
    QWidget bare;
    bare.resize(540, 320);
    bare.show();
    waitForPaint(bare);
  }
}

BENCHMARK(BM_ConvertForResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubmitToPaintedResult)->Arg(kLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTextIntoBox)->Arg(kLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshProblems)->Arg(kLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionLinesIntoBoxAndSubmit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenFormUntilPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBareWindowUntilPainted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnholt::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
