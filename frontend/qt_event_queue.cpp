/*
 * Queues a window's events and hands them out one at a time. next() runs a nested event loop while
 * nothing is pending, and push or the destructor quits it. Each edit restarts a single-shot timer
 * whose timeout pushes one Edited event.
 */
#include "frontend/qt_event_queue.h"

namespace varnholt::gui {

EventQueue::EventQueue() {
  edits_.setSingleShot(true);
  edits_.setInterval(250);
  // Each restart of the timer pushes the delay back another 250 ms, so a burst of typing yields a
  // single Edited event.
  QObject::connect(&edits_, &QTimer::timeout, [this] {
    Event event;
    event.kind = Event::Kind::Edited;
    push(std::move(event));
  });
}

EventQueue::~EventQueue() {
  if (loop_ != nullptr) loop_->quit();
}

void EventQueue::push(Event event) {
  pending_.push_back(std::move(event));
  if (loop_ != nullptr) loop_->quit();
}

std::optional<Event> EventQueue::next() {
  if (pending_.empty() && !closed_) {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
  }
  // Once closed, events already queued are dropped too.
  if (pending_.empty() || closed_) return std::nullopt;
  Event event = std::move(pending_.front());
  pending_.pop_front();
  return event;
}

void EventQueue::close() {
  closed_ = true;
  edits_.stop();
}

}  // namespace varnholt::gui
