// The conversion's warnings on the error stream, each as
// "varnholt-convert: line N: warning: ...", written only once the result is
// in place.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "engine/menu_check.h"

namespace varnholt::cli {

// Warnings gathered and written 64 KiB at a time, since the error stream is
// unbuffered. With a gate, nothing is written before the gate opens: up to
// a bound the text gathers, past it add() waits; a gate that opens on false
// drops everything.
class WarningWriter {
 public:
  WarningWriter(std::ostream& err, std::string_view program,
                const std::shared_future<bool>* gate = nullptr);
  WarningWriter(const WarningWriter&) = delete;
  WarningWriter& operator=(const WarningWriter&) = delete;
  ~WarningWriter() { flush(); }

  void add(const MenuProblem& problem);
  void flush();

 private:
  bool open() const;

  std::ostream& err_;
  std::string_view program_;
  const std::shared_future<bool>* gate_;
  std::string text_;
};

// The warnings for a build's tools (--problems-json FILE): one JSON object a
// line, {"file":F,"line":N,"engines":[...],"severity":"warning","message":M},
// where F is the input as named (null for standard input), N the line
// counted from 1 (null for a problem of the settings or the mod) and the
// engines their --engine names. Gathered in memory, written whole by
// write(). Not shared between threads: one adds, then another writes.
class ProblemLog {
 public:
  // `chosen`: the engines of the conversion, which bound every problem's.
  ProblemLog(std::string_view inputName, EngineSet chosen);

  void add(const MenuProblem& problem);
  // Writes the lines to `path`, whole or not at all; an empty string, or
  // why not.
  std::string write(const std::string& path) const;

 private:
  std::string file_;  // the "file" member's value, as JSON
  EngineSet chosen_;
  std::string text_;
};

// A warnings pass run on a second thread while the caller converts and
// writes the result, so that on two cores the warnings cost next to
// nothing. Built without threads (VARNHOLT_WARNINGS_THREAD off, as for
// Node.js), the pass runs in release(), after the result: the same
// warnings in the same place.
class WarningsBeside {
 public:
  using Pass = std::function<void(const ProblemSink&)>;

  // Starts `pass`; with `print` false its warnings are only counted.
  WarningsBeside(std::ostream& err, std::string_view program, bool print, Pass pass);
  WarningsBeside(const WarningsBeside&) = delete;
  WarningsBeside& operator=(const WarningsBeside&) = delete;
  // Drops the warnings if neither call below was made.
  ~WarningsBeside();

  // The result is in place: lets the warnings out, waits for the pass and
  // returns how many warnings it found.
  std::size_t release();
  // The result could not be written: the warnings are dropped.
  void discard();

 private:
  void end(bool written);

  std::size_t count_ = 0;
#if VARNHOLT_WARNINGS_THREAD
  std::promise<bool> written_;
  std::shared_future<bool> gate_;
  std::exception_ptr failure_;
  std::thread thread_;
#else
  std::ostream& err_;
  std::string_view program_;
  bool print_;
  Pass pass_;
#endif
};

}  // namespace varnholt::cli
