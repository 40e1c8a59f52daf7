// The desktop program's costs on long text, on the offscreen platform: the
// conversion of a 100,000-line changelog beside showing its result until the
// first paint, setting such a text into the form's box, and opening the form
// beside a bare Qt window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include "bench/sample_changelog.h"
#include "engine/changelog_to_menu.h"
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

// From the converted text to the result window painted, then dismissed.
void BM_ShowResultUntilPainted(benchmark::State& state) {
  auto& qt = toolkit();
  const std::string result = changelogToMenu({}, splitContentLines(sampleChangelog(kLines)));
  for (auto _ : state) {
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
    qt.showResult("Converted Changelog", result, 100);
  }
}

void BM_SetTextIntoBox(benchmark::State& state) {
  auto& qt = toolkit();
  const auto window = qt.openWindow(gui::mainFormLayout());
  const std::string changelog = sampleChangelog(kLines);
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
BENCHMARK(BM_ShowResultUntilPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTextIntoBox)->Unit(benchmark::kMillisecond);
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
