// Works out a window's refreshes on a thread of its own, so that typing
// never waits for them: the newest one asked for is worked out, and its
// result handed to the window's thread, which shows it unless a newer one
// was asked for meanwhile or the worker was stopped.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "frontend/toolkit.h"

namespace varnholt::gui {

class RefreshWorker {
 public:
  // `show` runs on the thread of `context` with each result to show.
  RefreshWorker(QObject& context, std::function<void(Refresh&&)> show);
  ~RefreshWorker();
  RefreshWorker(const RefreshWorker&) = delete;
  RefreshWorker& operator=(const RefreshWorker&) = delete;

  // Asks for `work` to be worked out; an older one not yet begun is dropped.
  void ask(std::function<Refresh()> work);

  // Drops every result not yet shown, and all later ones.
  void stopShowing() { stopped_ = true; }

 private:
  void loop();

  QObject& context_;
  std::function<void(Refresh&&)> show_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<Refresh()> next_;  // the newest refresh not yet begun
  std::atomic<std::uint64_t> wanted_{0};
  std::atomic<bool> stopped_{false};
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace varnholt::gui
