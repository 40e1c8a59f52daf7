// A window's events in the order they happened: its widgets push them, and
// the form reads them one at a time, waiting in an event loop of its own
// while none is pending. An edit is reported once the user has rested.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <deque>
#include <optional>

#include "frontend/toolkit.h"

namespace varnholt::gui {

class EventQueue {
 public:
  EventQueue();
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  void push(Event event);

  // A field, box or checkbox changed: an Edited event follows once no
  // further change has come for a moment.
  void edited() { edits_.start(); }
  // The program's own change is no edit.
  void forgetEdits() { edits_.stop(); }

  // The next event, waiting for one while none is pending; none once closed.
  std::optional<Event> next();

  // Every later next() returns none at once.
  void close();

 private:
  QTimer edits_;
  QEventLoop* loop_ = nullptr;
  std::deque<Event> pending_;
  bool closed_ = false;
};

}  // namespace varnholt::gui
