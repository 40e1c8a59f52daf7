/*
 * Turns the conversion's warnings into text in two forms: plain "program: line N: warning:" lines
 * that WarningWriter gathers for the error stream, and JSON lines that ProblemLog holds until
 * write() saves them whole. A WarningWriter with a gate keeps its text until the shared future is
 * ready, and a false value drops it. WarningsBeside feeds a pass's problems to such a writer and
 * counts them. With threads, the pass runs at once on its own thread, gated by the promise that
 * release() or discard() sets. Without threads, the pass runs inside release() only.
 */
#include "cli/warnings.h"

#include <charconv>
#include <chrono>
#include <utility>

#include "engine/engine_profile.h"
#include "engine/text_ops.h"
#include "mod/whole_file.h"

namespace varnholt::cli {

namespace {

// Gathered text is written once it reaches this size, so every write to the unbuffered stream but
// the last carries at least 64 KiB.
constexpr std::size_t kChunk = 1 << 16;
// What waits in memory for the result to be in place, at most.
constexpr std::size_t kHeld = 16 << 20;

// `text` as a JSON string. Bytes that are not UTF-8 (a file name may hold
// them) become U+FFFD, so that every line is valid JSON.
std::string jsonString(std::string_view text) {
  std::string quoted = "\"";
  quoted.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(byte);
      ++i;
    } else if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      quoted += "\\u00";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
      ++i;
    } else if (byte < 0x80) {
      quoted += static_cast<char>(byte);
      ++i;
    } else {
      // A whole character as it is; a byte that starts none becomes U+FFFD.
      const std::size_t start = i;
      // nextCodePoint moves i past the whole sequence, so a valid character is copied with its
      // bytes unchanged.
      if (nextCodePoint(text, i) == 0xfffd) {
        quoted += "\xef\xbf\xbd";
      } else {
        quoted.append(text.substr(start, i - start));
      }
    }
  }
  return quoted + '"';
}

}  // namespace

ProblemLog::ProblemLog(std::string_view inputName, EngineSet chosen)
    : file_(inputName.empty() || inputName == "-" ? "null" : jsonString(inputName)),
      chosen_(chosen) {}

void ProblemLog::add(const MenuProblem& problem) {
  text_ += "{\"file\":";
  text_ += file_;
  text_ += ",\"line\":";
  if (problem.line != 0) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, problem.line).ptr;
    text_.append(digits, end);
  } else {
    text_ += "null";
  }
  text_ += ",\"engines\":[";
  bool first = true;
  // Engines follow engineProfiles() order, and only those both in the problem's set and chosen are
  // named.
  for (const EngineProfile& profile : engineProfiles()) {
    if (!(problem.engines & chosen_).has(profile.engine)) continue;
    if (!first) text_ += ',';
    first = false;
    text_ += jsonString(profile.key);
  }
  text_ += "],\"severity\":\"warning\",\"message\":";
  text_ += jsonString(problem.message);
  text_ += "}\n";
}

std::string ProblemLog::write(const std::string& path) const {
  return mod::writeWholeFile(path, text_);
}

WarningWriter::WarningWriter(std::ostream& err, std::string_view program,
                             const std::shared_future<bool>* gate)
    : err_(err), program_(program), gate_(gate) {
  text_.reserve(kChunk + 4096);
}

bool WarningWriter::open() const {
  // A zero wait only polls the gate and never blocks.
  return gate_ == nullptr || gate_->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void WarningWriter::add(const MenuProblem& problem) {
  text_ += program_;
  text_ += ": ";
  if (problem.line != 0) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, problem.line).ptr;
    text_ += "line ";
    text_.append(digits, end);
    text_ += ": ";
  }
  text_ += "warning: ";
  text_ += problem.message;
  text_ += '\n';
  // With the gate closed, text past kChunk keeps gathering (at 70 KiB nothing is written). Once it
  // reaches kHeld (16 MiB), flush() blocks in get() until release() or discard() sets the gate.
  if (text_.size() >= kChunk && (text_.size() >= kHeld || open())) flush();
}

void WarningWriter::flush() {
  // Text is cleared even when the gate says false, so dropped warnings free their memory.
  if (gate_ == nullptr || gate_->get()) {
    err_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  }
  text_.clear();
}

#if VARNHOLT_WARNINGS_THREAD

WarningsBeside::WarningsBeside(std::ostream& err, std::string_view program, bool print, Pass pass)
    : gate_(written_.get_future().share()) {
  thread_ = std::thread([this, &err, program, print, pass = std::move(pass)] {
    try {
      WarningWriter writer(err, program, &gate_);
      pass([&](MenuProblem&& problem) {
        ++count_;
        if (print) writer.add(problem);
      });
    } catch (...) {
      // The exception is kept so that release() rethrows it on the caller's thread.
      failure_ = std::current_exception();
    }
  });
}

WarningsBeside::~WarningsBeside() {
  if (thread_.joinable()) end(false);
}

std::size_t WarningsBeside::release() {
  end(true);
  if (failure_) std::rethrow_exception(failure_);
  return count_;
}

void WarningsBeside::discard() { end(false); }

void WarningsBeside::end(bool written) {
  // Setting the promise opens the gate; join then waits for the writer's destructor to flush the
  // rest.
  written_.set_value(written);
  thread_.join();
}

#else

WarningsBeside::WarningsBeside(std::ostream& err, std::string_view program, bool print, Pass pass)
    : err_(err), program_(program), print_(print), pass_(std::move(pass)) {}

WarningsBeside::~WarningsBeside() = default;

std::size_t WarningsBeside::release() {
  end(true);
  return count_;
}

void WarningsBeside::discard() { end(false); }

void WarningsBeside::end(bool written) {
  // Moving the pass out runs it at most once, so later calls to end() do nothing.
  Pass pass = std::move(pass_);
  pass_ = nullptr;
  if (!written || !pass) return;
  WarningWriter writer(err_, program_);
  pass([&](MenuProblem&& problem) {
    ++count_;
    if (print_) writer.add(problem);
  });
}

#endif

}  // namespace varnholt::cli
