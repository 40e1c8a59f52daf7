// Starts programs beside a window (the engine, for "Try in the Game") and
// tells the window's event queue when each has ended, with its exit status.
// A program is started through no shell, its output going to files in its
// folder, so that it may go on running after this program ends: a small
// watcher of our own, in a session of its own, starts it, waits for it and
// writes its status into the folder. The watcher is looked at a few times a
// second to see whether it still runs.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <string>
#include <vector>

#include "frontend/qt_event_queue.h"
#include "frontend/toolkit.h"

namespace varnholt::gui {

class ProgramRunner {
 public:
  explicit ProgramRunner(EventQueue& events);

  // Why `start` could not be started, or an empty string.
  std::string start(const ProgramStart& start);

 private:
  struct Running {
    qint64 watcher = 0;
    std::string folder;
    QElapsedTimer clock;
  };

  void look();

  EventQueue& events_;
  QTimer looks_;
  std::vector<Running> running_;
};

}  // namespace varnholt::gui
