/*
 * Works out refreshes on one background thread and keeps only the newest request. ask() replaces
 * the pending work and raises the generation count. loop() takes the work, runs it, and posts the
 * result to the context's thread. There the result is shown only if it is still the newest asked
 * for and stopShowing() was not called.
 */
#include "frontend/qt_refresh_worker.h"

#include <memory>

namespace varnholt::gui {

RefreshWorker::RefreshWorker(QObject& context, std::function<void(Refresh&&)> show)
    : context_(context), show_(std::move(show)) {}

RefreshWorker::~RefreshWorker() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so the loop sees it whether it is waiting or between jobs.
    stopping_ = true;
  }
  changed_.notify_one();
  // Waits for any work in progress to finish; work not yet begun is dropped.
  if (thread_.joinable()) thread_.join();
}

void RefreshWorker::ask(std::function<Refresh()> work) {
  {
    const std::lock_guard lock(mutex_);
    next_ = std::move(work);
    ++wanted_;
  }
  changed_.notify_one();
  if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
}

void RefreshWorker::loop() {
  for (;;) {
    std::function<Refresh()> work;
    std::uint64_t generation = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || next_; });
      if (stopping_) return;
      work = std::move(next_);
      next_ = nullptr;
      // The generation is read with the work, so a later ask() makes this result stale.
      generation = wanted_;
    }
    auto result = std::make_shared<Refresh>(work());
    QMetaObject::invokeMethod(
        &context_,
        [this, result, generation] {
          // A newer one is on its way, or the window no longer shows any.
          if (generation != wanted_.load() || stopped_) return;
          show_(std::move(*result));
        },
        Qt::QueuedConnection);
  }
}

}  // namespace varnholt::gui
