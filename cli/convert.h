// The command-line converter as a function, so that tests need no process:
// `args` are the arguments after the program name.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace varnholt::cli {

// Exit statuses of varnholt-convert.
enum ExitStatus : int {
  kOk = 0,
  kBadInput = 1,  // input or an option value is not valid UTF-8, or output failed
  kUsage = 2,     // unknown option, missing value and the like
  kProblems = 3,  // with --strict: the MENUDEF written has problems the engines trip on
};

// Reads all of `in`, converts it and writes the result to `out`, adding no
// byte. Nothing reaches `out` unless the conversion succeeds; messages go to
// `err`, and after a conversion to MENUDEF the warnings about what the
// engines would reject or misread (none with --quiet). Returns the exit
// status.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace varnholt::cli
