// Starts programs beside a window (the engine, for "Try in the Game") and
// tells the window's event queue when each has ended. A program is started
// detached, through no shell, its output going to files in its folder, so
// that it may go on running after this program ends; it is looked at a few
// times a second to see whether it still runs.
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
    qint64 pid = 0;
    std::string folder;
    QElapsedTimer clock;
  };

  void look();

  EventQueue& events_;
  QTimer looks_;
  std::vector<Running> running_;
};

}  // namespace varnholt::gui
