#include "cli/warnings.h"

#include <charconv>
#include <chrono>
#include <utility>

namespace varnholt::cli {

namespace {

constexpr std::size_t kChunk = 1 << 16;
// What waits in memory for the result to be in place, at most.
constexpr std::size_t kHeld = 16 << 20;

}  // namespace

WarningWriter::WarningWriter(std::ostream& err, std::string_view program,
                             const std::shared_future<bool>* gate)
    : err_(err), program_(program), gate_(gate) {
  text_.reserve(kChunk + 4096);
}

bool WarningWriter::open() const {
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
  if (text_.size() >= kChunk && (text_.size() >= kHeld || open())) flush();
}

void WarningWriter::flush() {
  if (gate_ == nullptr || gate_->get()) {
    err_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  }
  text_.clear();
}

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
  written_.set_value(written);
  thread_.join();
}

}  // namespace varnholt::cli
