#include "frontend/qt_program_runner.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <fstream>

#include "frontend/qt_support.h"

namespace varnholt::gui {

namespace {

constexpr int kLookMs = 200;
constexpr const char* kOutputFile = "/output.txt";
constexpr const char* kErrorFile = "/errors.txt";

// Whether process `pid` still runs. A detached program's parent is the
// system's first process, which may leave it a zombie once it has ended.
bool runs(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t name = line.rfind(')');
  if (name == std::string::npos || name + 2 >= line.size()) return false;
  const char state = line[name + 2];
  return state != 'Z' && state != 'X';
}

std::string contentOf(const std::string& path) {
  QFile file(toQt(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

}  // namespace

ProgramRunner::ProgramRunner(EventQueue& events) : events_(events) {
  looks_.setInterval(kLookMs);
  QObject::connect(&looks_, &QTimer::timeout, [this] { look(); });
}

std::string ProgramRunner::start(const ProgramStart& start) {
  QProcess process;
  process.setProgram(toQt(start.program));
  QStringList arguments;
  for (const std::string& argument : start.arguments) arguments << toQt(argument);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(toQt(start.folder + kOutputFile));
  process.setStandardErrorFile(toQt(start.folder + kErrorFile));
  Running running;
  running.folder = start.folder;
  if (!process.startDetached(&running.pid)) {
    return "cannot start " + start.program + ": " + process.errorString().toStdString();
  }
  running.clock.start();
  running_.push_back(std::move(running));
  looks_.start();
  return {};
}

void ProgramRunner::look() {
  for (auto it = running_.begin(); it != running_.end();) {
    if (runs(it->pid)) {
      ++it;
      continue;
    }
    Event event;
    event.kind = Event::Kind::ProgramEnded;
    event.path = it->folder;
    event.output = contentOf(it->folder + kOutputFile) + contentOf(it->folder + kErrorFile);
    event.seconds = static_cast<double>(it->clock.elapsed()) / 1000.0;
    it = running_.erase(it);
    events_.push(std::move(event));
  }
  if (running_.empty()) looks_.stop();
}

}  // namespace varnholt::gui
