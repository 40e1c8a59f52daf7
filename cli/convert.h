// The command-line converter as a function, so that tests need no process,
// with the one table of its options and the one list of its exit statuses
// that parsing, --help, the checks and the fuzz target all read.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_model.h"

namespace varnholt::cli {

enum ExitStatus : int {
  kOk = 0,
  kFailed = 1,
  kUsage = 2,
  kProblems = 3,
};

struct StatusMeaning {
  ExitStatus status;
  std::string_view meaning;
};

// What each exit status means, as --help, the README and the man page say it.
inline constexpr StatusMeaning kExitStatuses[] = {
    {kOk, "converted"},
    {kFailed,
     "the input or an option value is not valid UTF-8, or the output could not be written; "
     "nothing is written"},
    {kUsage, "usage error (unknown option, missing value); nothing is written"},
    {kProblems, "with --strict, the result has problems (it is still written)"},
};

// Everything the command line sets.
struct Options {
  ConversionSettings settings;
  bool toChangelog = false;
  bool quiet = false;
  bool strict = false;
};

// One option: a flag when `valueName` is empty, else it takes a value
// (`--name VALUE` or `--name=VALUE`). Exactly one of `flag` and `text` is set:
// it gives the member of Options the option fills.
struct OptionSpec {
  std::string_view name;
  std::string_view valueName;
  std::string_view help;
  bool* (*flag)(Options&) = nullptr;
  std::string* (*text)(Options&) = nullptr;
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> optionTable();

// Reads all of `in`, converts it and writes the result to `out`, adding no
// byte. Nothing reaches `out` unless the conversion succeeds; messages go to
// `err`, and after a conversion to MENUDEF the warnings about what the
// engines would reject or misread (none with --quiet). `args` are the
// arguments after the program name. Returns an ExitStatus.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace varnholt::cli
