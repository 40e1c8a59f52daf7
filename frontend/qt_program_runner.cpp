/*
 * Starts a program through a double fork and reports when it ends. start() builds argv and the
 * folder's file paths, then forks a watcher, which forks and execs the program. It then reads a
 * close-on-exec pipe to learn whether the start failed. The watcher writes the program's exit code
 * into a status file in the folder. While anything runs, look() is called every kLookMs by the
 * timer; it reaps each finished watcher and pushes a ProgramEnded event carrying the folder's
 * output, errors, status and run time.
 */
#include "frontend/qt_program_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace varnholt::gui {

namespace {

constexpr int kLookMs = 200;
constexpr const char* kOutputFile = "/output.txt";
constexpr const char* kErrorFile = "/errors.txt";
constexpr const char* kStatusFile = "/status";
constexpr const char* kStatusPart = "/status.part";

std::string contentOf(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Writes `number` in decimal to `fd`; safe between fork and exit.
void writeNumber(int fd, int number) {
  // Digits fill from the end: 137 leaves `at` at 13, and the three bytes from there are written.
  char digits[16];
  int at = static_cast<int>(sizeof digits);
  // A negative number is written as "0".
  unsigned value = static_cast<unsigned>(number < 0 ? 0 : number);
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && at > 0);
  const ssize_t ignored = write(fd, digits + at, sizeof digits - static_cast<std::size_t>(at));
  static_cast<void>(ignored);
}

// The watcher's part, after the fork: only calls that are safe there. It
// starts the program with its output in the folder, tells `report` the errno
// of a start that failed (closing it says the start went well), waits for
// the program and writes its status as a shell tells it.
[[noreturn]] void watch(char* const* argv, const char* outPath, const char* errPath,
                        const char* statusPart, const char* statusPath, int report) {
  // The watcher leads a session of its own, so the program is apart from this program's process
  // group.
  setsid();
  const pid_t game = fork();
  if (game == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Input comes from /dev/null and output and errors go to the two files; if any of this fails,
    // the errno is reported as a failed start.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      const int why = errno;
      const ssize_t ignored = write(report, &why, sizeof why);
      static_cast<void>(ignored);
      _exit(127);
    }
    // On success the exec closes the program's copy of the close-on-exec pipe; execv returns only
    // on failure, and then its errno is written.
    execv(argv[0], argv);
    const int why = errno;
    const ssize_t ignored = write(report, &why, sizeof why);
    static_cast<void>(ignored);
    _exit(127);
  }
  if (game < 0) {
    const int why = errno;
    const ssize_t ignored = write(report, &why, sizeof why);
    static_cast<void>(ignored);
    _exit(127);
  }
  // The parent's read sees end of file only when this copy and the program's copy are both closed,
  // which means the exec succeeded.
  close(report);
  int status = 0;
  while (waitpid(game, &status, 0) < 0 && errno == EINTR) {
  }
  // The code is reported as a shell reports it: an exit code as it is, a program killed by signal
  // 9 as 137, and anything else as 1.
  const int code = WIFEXITED(status)     ? WEXITSTATUS(status)
                   : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                         : 1;
  // The code is written to the .part file and then renamed, so the status file appears whole or
  // not at all.
  const int file = open(statusPart, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file >= 0) {
    writeNumber(file, code);
    close(file);
    rename(statusPart, statusPath);
  }
  _exit(0);
}

}  // namespace

ProgramRunner::ProgramRunner(EventQueue& events) : events_(events) {
  looks_.setInterval(kLookMs);
  QObject::connect(&looks_, &QTimer::timeout, [this] { look(); });
}

std::string ProgramRunner::start(const ProgramStart& start) {
  // Everything the watcher needs is made before the fork.
  std::vector<std::string> words{start.program};
  words.insert(words.end(), start.arguments.begin(), start.arguments.end());
  std::vector<char*> argv;
  // argv points into `words`, which must outlive the fork; the child never returns from watch(),
  // so it uses them until exec or exit.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string outPath = start.folder + kOutputFile;
  const std::string errPath = start.folder + kErrorFile;
  const std::string statusPart = start.folder + kStatusPart;
  const std::string statusPath = start.folder + kStatusFile;
  int report[2];
  // Close-on-exec, so a program that starts drops its copy of the write end.
  if (pipe2(report, O_CLOEXEC) != 0) {
    return "cannot start " + start.program + ": " + std::strerror(errno);
  }
  const pid_t watcher = fork();
  if (watcher == 0) {
    close(report[0]);
    watch(argv.data(), outPath.c_str(), errPath.c_str(), statusPart.c_str(), statusPath.c_str(),
          report[1]);
  }
  close(report[1]);
  if (watcher < 0) {
    close(report[0]);
    return "cannot start " + start.program + ": " + std::strerror(errno);
  }
  int why = 0;
  ssize_t got = 0;
  // A whole int read is the errno of a failed start; end of file, with nothing read, means the
  // program started.
  while ((got = read(report[0], &why, sizeof why)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof why)) {
    int ignored = 0;
    // Reaps the watcher, which exits right after reporting a failure.
    waitpid(watcher, &ignored, 0);
    return "cannot start " + start.program + ": " + std::strerror(why);
  }
  Running running;
  running.watcher = watcher;
  running.folder = start.folder;
  running.clock.start();
  running_.push_back(std::move(running));
  looks_.start();
  return {};
}

void ProgramRunner::look() {
  for (auto it = running_.begin(); it != running_.end();) {
    int ignored = 0;
    // With WNOHANG, 0 means the watcher still runs; any other result, an error included, counts as
    // ended.
    if (waitpid(static_cast<pid_t>(it->watcher), &ignored, WNOHANG) == 0) {
      ++it;
      continue;
    }
    Event event;
    event.kind = Event::Kind::ProgramEnded;
    event.path = it->folder;
    event.errors = contentOf(it->folder + kErrorFile);
    // The output event holds the program's output followed by its errors.
    event.output = contentOf(it->folder + kOutputFile) + event.errors;
    const std::string status = contentOf(it->folder + kStatusFile);
    // With no status file (the watcher could not write it), the status is 1.
    event.status = status.empty() ? 1 : std::atoi(status.c_str());
    event.seconds = static_cast<double>(it->clock.elapsed()) / 1000.0;
    it = running_.erase(it);
    events_.push(std::move(event));
  }
  // The timer stops when nothing runs; the next start() starts it again.
  if (running_.empty()) looks_.stop();
}

}  // namespace varnholt::gui
