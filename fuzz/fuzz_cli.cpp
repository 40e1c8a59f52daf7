// The command-line converter's run() on arbitrary arguments and input: it
// either converts (status 0, or 3 with --strict) or fails with its documented
// status and message, writing nothing to standard output then.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <vector>

#include "cli/convert.h"
#include "fuzz/fuzz_input.h"

using namespace varnholt;

namespace {

// The options that write files; the fuzzer writes none.
bool writesFiles(std::string_view argument) {
  return argument.starts_with("-o") || argument.starts_with("--output") ||
         argument.starts_with("--into") || argument.starts_with("--pk3") ||
         argument.starts_with("--problems-json");
}

// Arguments are drawn partly from the real options (each value option also
// as "--name=" with a value joined on), so that the fuzzer reaches the
// conversions and not only the parser's errors.
std::vector<std::string> knownArguments() {
  std::vector<std::string> known = {"--help", "--version", "--"};
  for (const cli::OptionSpec& entry : cli::optionTable()) {
    if (writesFiles(entry.name)) continue;
    known.emplace_back(entry.name);
    if (entry.text != nullptr) known.push_back(std::string(entry.name) + "=");
  }
  return known;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  static const std::vector<std::string> known = knownArguments();
  std::vector<std::string> args;
  const int count = input.byte() % 6;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t pick = input.byte();
    if (pick % 2 == 0) {
      args.push_back(known[(pick / 2) % known.size()]);
      if (args.back().ends_with("=")) args.back() += input.shortText();
    } else {
      args.push_back(input.shortText());
    }
    // The fuzzer writes no files, and reads none that could block or never end.
    if (writesFiles(args.back())) args.pop_back();
    if (!args.empty() && args.back().find('/') != std::string::npos) args.back() = "-";
  }
  std::istringstream in{std::string(input.rest())};
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::run(args, in, out, err);

  fuzz::require(status >= 0 && status <= 3, "documented exit status");
  if (status == cli::kFailed || status == cli::kUsage) {
    fuzz::require(out.str().empty(), "nothing on standard output after an error");
    fuzz::require(err.str().starts_with("varnholt-convert: "), "message names the program");
  }
  if (status == cli::kUsage) {
    fuzz::require(err.str().find("\nusage: varnholt-convert") != std::string::npos, "usage line");
  }
  if (status == cli::kFailed) {
    const std::string& message = err.str();
    fuzz::require(message.find("is not valid UTF-8 (byte offset ") != std::string::npos ||
                      message.find(": cannot read ") != std::string::npos ||
                      message.find(": CVARINFO cannot define ") != std::string::npos ||
                      message.find(": KEYCONF cannot take the key: ") != std::string::npos ||
                      message.find(": cannot take the small font of ") != std::string::npos,
                  "says what could not be done");
  }
  if (!err.str().empty()) fuzz::require(err.str().ends_with("\n"), "messages end their lines");
  return 0;
}
