// The command-line converter as a function, so that tests need no process,
// with the one table of its options and the one list of its exit statuses
// that parsing, --help, the checks and the fuzz target all read.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mod_files.h"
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
     "the input cannot be read or is not valid UTF-8, an option value is not valid UTF-8 or "
     "not usable (--cvarinfo with a name CVARINFO cannot define, --keyconf with a label or "
     "version name KEYCONF cannot take, an --iwad file that holds no small font), the output "
     "cannot be written (the --problems-json file included), or the --into mod cannot be read or "
     "written (not a zip, damaged, "
     "read-only, a file of ours there that we did not write); an --output file or the mod "
     "keeps its old content"},
    {kUsage, "usage error (unknown option, missing or unusable value); nothing is written"},
    {kProblems, "with --strict, the result has problems (it is still written)"},
};

// Everything the command line sets.
struct Options {
  ConversionSettings settings;
  bool toChangelog = false;
  bool quiet = false;
  bool strict = false;
  bool cvarinfo = false;
  bool menuLink = false;
  std::string linkMenu = std::string(kDefaultLinkMenu);
  bool wrap = false;
  std::string wrapWidth;  // characters a row; empty: what fits every screen in every engine
  bool keyconf = false;
  std::string keyLabel;  // empty: "Show the <version name> changelog"
  std::string from;      // "changelog" or "markdown"; empty: by the FILE's name
  std::string engines = "gzdoom";
  std::string screens;       // empty: the screens most players use
  std::string iwad;          // empty: Freedoom's small font
  std::string into;          // a mod (pk3 or folder) to write the three files into
  std::string pk3;           // a pk3 of its own for the three files
  bool force = false;        // --into replaces files of those names that are not ours
  std::string output;        // empty: standard output
  std::string problemsJson;  // a file for the warnings as JSON lines, or empty
  std::string input;         // empty or "-": standard input
};

// One option. A flag sets `flag`; an option with a value (`--name VALUE` or
// `--name=VALUE`) fills `text`; an option with both takes its value only as
// `--name=VALUE` and is a flag without one. `shortName` is a one-letter
// alias such as "-o", or empty.
struct OptionSpec {
  std::string_view name;
  std::string_view shortName;
  std::string_view valueName;
  std::string_view help;
  bool* (*flag)(Options&) = nullptr;
  std::string* (*text)(Options&) = nullptr;
  // What follows `help`, from a table of its own (the engines' names).
  std::string (*helpTail)() = nullptr;

  bool takesValue() const { return text != nullptr && flag == nullptr; }
  bool valueIsOptional() const { return text != nullptr && flag != nullptr; }
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> optionTable();

// Reads all of `in` (or the FILE argument), converts it and writes the result
// to `out` (or the --output file, replaced only when all went well), adding
// no byte. Nothing is written unless the conversion succeeds; messages go to
// `err`, and after a conversion the warnings about what the engines would
// reject or misread, or what the way back loses (none with --quiet). `args`
// are the arguments after the program name. `inputFd`, when not -1, is the
// descriptor that `in` reads from (the program's standard input), read
// directly so that a regular file is mapped rather than copied. Returns an
// ExitStatus.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, int inputFd = -1);

}  // namespace varnholt::cli
