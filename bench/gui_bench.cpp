// The desktop program's costs on long text, on the offscreen platform: the
// real form opening a changelog file of 100,000 or 1,000,000 lines and
// submitting it, beside the converter's run on the same file; setting such a
// text into the form's box, refreshing the problem list, and opening the form
// beside a bare Qt window.
#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>
#include <malloc.h>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/sample_changelog.h"
#include "cli/convert.h"
#include "engine/menu_check.h"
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

QWidget* shownTopLevel(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name && widget->isVisible()) return widget;
  }
  return nullptr;
}

// A file of the benchmark's changelog, `lines` long, in the temporary folder.
std::string sampleFile(std::size_t lines) {
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("varnholt-gui-bench-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
        std::to_string(lines) + ".txt"))
          .string();
  std::ofstream(path, std::ios::binary) << sampleChangelog(lines);
  return path;
}

// varnholt-convert FILE -o OUT, in this process; milliseconds.
double convertedMs(const std::string& path) {
  const std::string output = path + ".menudef";
  std::istringstream in;
  std::ostringstream out, err;
  QElapsedTimer clock;
  clock.start();
  cli::run({path, "-o", output}, in, out, err);
  const auto ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  std::filesystem::remove(output);
  return ms;
}

// The program as a user runs it: the form starts on a changelog file
// ("open": until the box holds the whole file and the form has painted), and
// Submit is clicked ("submit": until the result window has painted its first
// tab), beside the converter's own run on the same file ("converter").
void BM_OpenFileAndSubmit(benchmark::State& state) {
  auto& qt = toolkit();
  const std::string path = sampleFile(static_cast<std::size_t>(state.range(0)));
  const auto bytes = static_cast<long>(std::filesystem::file_size(path));
  double converter = 0, opened = 0, submitted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double converted = convertedMs(path);
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!clicked) {
        QWidget* form = shownTopLevel("mainForm");
        auto* box = form ? form->findChild<QsciScintilla*>("-CONTENT-") : nullptr;
        if (box == nullptr || box->SendScintilla(QsciScintilla::SCI_GETLENGTH) != bytes) return;
        waitForPaint(*form);
        opened = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        clicked = true;
        form->findChild<QPushButton*>("Submit")->click();
      } else if (QWidget* result = shownTopLevel("resultWindow")) {
        poll.stop();
        waitForPaint(*result);
        submitted = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        qobject_cast<QDialog*>(result)->reject();
      }
    });
    poll.start(1);
    gui::runMainForm(qt, path);
    converter = converted;
  }
  state.counters["converter ms"] = converter;
  state.counters["open ms"] = opened;
  state.counters["submit ms"] = submitted;
  state.counters["submit / converter"] = submitted / converter;
  state.counters["open + submit ms"] = opened + submitted;
  std::filesystem::remove(path);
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

BENCHMARK(BM_OpenFileAndSubmit)
    ->Arg(kLines)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SetTextIntoBox)->Arg(kLines)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshProblems)->Arg(kLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFormUntilPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBareWindowUntilPainted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnholt::bench

int main(int argc, char** argv) {
  // Every large block goes back to the system when freed, so that each run
  // finds memory as a newly started program does, not warmed by the last.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
