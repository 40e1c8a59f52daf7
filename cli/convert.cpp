#include "cli/convert.h"

#include <sys/stat.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/atomic_file.h"
#include "engine/changelog_to_menu.h"
#include "engine/menu_check.h"
#include "engine/menu_to_changelog.h"
#include "engine/mod_files.h"
#include "engine/screen_fit.h"
#include "engine/text_model.h"

namespace varnholt::cli {

namespace {

constexpr std::string_view kProgram = "varnholt-convert";
constexpr OptionSpec kOptionTable[] = {
    {"--to-changelog", "", "",
     "Convert value lists back to a changelog (default: changelog to menu)",
     [](Options& o) { return &o.toChangelog; }},
    {"--safe-identifiers", "", "",
     "Write identifiers the engines read as one name (a blank becomes '20)",
     [](Options& o) { return &o.settings.safeIdentifiers; }},
    {"--as-typed", "", "",
     "Escape quotes and backslashes so the game shows each line as typed; with "
     "--to-changelog, undo that",
     [](Options& o) { return &o.settings.asTyped; }},
    {"--cvarinfo", "", "", "Write the CVARINFO line that defines the console variable instead",
     [](Options& o) { return &o.cvarinfo; }},
    {"--menu-link", "", "MENU",
     "Append an AddOptionMenu block that opens the changelog from MENU (--menu-link=MENU; "
     "default OptionsMenu)",
     [](Options& o) { return &o.menuLink; }, [](Options& o) { return &o.linkMenu; }},
    {"--wrap", "", "N",
     "Continue lines too long for the game's screen on the following rows, N characters "
     "wide (--wrap=N; default what fits on a 16:9 screen); with --to-changelog, join them",
     [](Options& o) { return &o.wrap; }, [](Options& o) { return &o.wrapWidth; }},
    {"--quiet", "", "", "Print no warnings", [](Options& o) { return &o.quiet; }},
    {"--strict", "", "", "Exit with status 3 when there is anything to warn about",
     [](Options& o) { return &o.strict; }},
    {"--version-name", "", "TEXT", "Version name", nullptr,
     [](Options& o) { return &o.settings.versionName; }},
    {"--cvar", "", "TEXT", "Dummy console variable of the menu entries", nullptr,
     [](Options& o) { return &o.settings.cvar; }},
    {"--section-prefix", "", "TEXT", "Text before each section line's text", nullptr,
     [](Options& o) { return &o.settings.prefix1; }},
    {"--subsection-prefix", "", "TEXT", "Text before each item line's text", nullptr,
     [](Options& o) { return &o.settings.prefix2; }},
    {"--output", "-o", "FILE", "Write the result to FILE, replacing it only when all went well",
     nullptr, [](Options& o) { return &o.output; }},
};

const OptionSpec* optionNamed(std::string_view name) {
  for (const OptionSpec& entry : kOptionTable) {
    if (entry.name == name || (!entry.shortName.empty() && entry.shortName == name)) return &entry;
  }
  return nullptr;
}

std::string usageLine() {
  std::string line = "usage: " + std::string(kProgram);
  for (const OptionSpec& entry : kOptionTable) {
    line += " [" + std::string(entry.name);
    if (entry.valueIsOptional()) line += "[=" + std::string(entry.valueName) + "]";
    if (entry.takesValue()) line += " " + std::string(entry.valueName);
    line += "]";
  }
  return line + " [FILE]";
}

std::string statusFooter() {
  std::string footer = "Exit status:";
  for (const auto& [status, meaning] : kExitStatuses) {
    footer += "\n  " + std::to_string(status) + "  " + std::string(meaning);
  }
  return footer;
}

// CLI11 reads "--cvar=" as a missing value, but takes the argument after
// "--cvar" verbatim whatever it holds; so "--name=TEXT" goes in as two
// arguments, and an empty TEXT or one that starts with a dash works too. An
// option whose value is optional takes it here and goes in as a flag. After
// "--" every argument is a FILE. The result is in the reversed order that
// CLI11's parse expects.
std::vector<std::string> argumentsForParser(const std::vector<std::string>& args,
                                            Options& options) {
  std::vector<std::string> split;
  split.reserve(args.size() * 2);
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    const std::size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const OptionSpec* entry =
        optionsEnded || equals == std::string::npos ? nullptr : optionNamed(name);
    if (entry != nullptr && entry->valueIsOptional()) {
      *entry->text(options) = arg.substr(equals + 1);
      split.emplace_back(name);
    } else if (entry != nullptr && entry->takesValue()) {
      split.emplace_back(name);
      split.emplace_back(arg.substr(equals + 1));
    } else {
      optionsEnded = optionsEnded || arg == "--";
      split.push_back(arg);
    }
  }
  return {split.rbegin(), split.rend()};
}

// All of standard input, in one block. It grows with realloc, which the C
// library serves for large blocks by remapping pages instead of copying
// them, so even a pipe of unknown length never needs twice its size in
// memory. A seekable stream (a file) tells its size up front.
class InputText {
 public:
  explicit InputText(std::istream& in) {
    std::size_t capacity = 1 << 16;
    const auto here = in.tellg();
    if (here != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
      const auto size = static_cast<std::streamoff>(in.tellg() - here);
      in.seekg(here);
      if (size > 0) capacity = static_cast<std::size_t>(size) + 1;
    }
    in.clear();
    for (;;) {
      if (size_ == capacity_) grow(std::max(capacity, capacity_ * 2));
      in.read(data_.get() + size_, static_cast<std::streamsize>(capacity_ - size_));
      const auto got = static_cast<std::size_t>(in.gcount());
      size_ += got;
      if (got == 0 || !in) break;
    }
  }

  std::string_view view() const { return {data_.get(), size_}; }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };

  void grow(std::size_t capacity) {
    char* grown = static_cast<char*>(std::realloc(data_.get(), capacity));
    if (grown == nullptr) throw std::bad_alloc();
    data_.release();
    data_.reset(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char, Free> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace

std::span<const OptionSpec> optionTable() { return kOptionTable; }

namespace {

void printProblems(std::ostream& err, const std::vector<MenuProblem>& problems) {
  // One write for all of them: the error stream is unbuffered.
  std::string text;
  for (const MenuProblem& problem : problems) {
    text += kProgram;
    text += ": ";
    if (problem.line != 0) text += "line " + std::to_string(problem.line) + ": ";
    text += "warning: " + problem.message + '\n';
  }
  err.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Everything after parsing: the checks of the values, reading, converting,
// writing and warning.
int convert(Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  for (const OptionSpec& entry : kOptionTable) {
    if (entry.text == nullptr) continue;
    if (const auto offset = firstInvalidUtf8(*entry.text(options))) {
      err << kProgram << ": the value of " << entry.name << " is not valid UTF-8 (byte offset "
          << *offset << ")\n";
      return kFailed;
    }
  }
  const ConversionSettings& settings = options.settings;
  if (options.cvarinfo) {
    if (const auto why = cvarinfoProblem(settings.cvar)) {
      err << kProgram << ": CVARINFO cannot define the console variable \"" << settings.cvar
          << "\": " << *why << '\n';
      return kFailed;
    }
  }

  std::ifstream file;
  std::istream* source = &in;
  std::string inputName = "standard input";
  if (!options.input.empty() && options.input != "-") {
    inputName = options.input;
    errno = 0;
    struct stat status {};
    if (stat(options.input.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) errno = EISDIR;
    if (errno == 0) file.open(options.input, std::ios::binary);
    if (!file.is_open()) {
      err << kProgram << ": cannot read " << options.input << ": " << std::strerror(errno) << '\n';
      return kFailed;
    }
    source = &file;
  }
  std::optional<InputText> inputText;
  if (!options.cvarinfo) {
    errno = 0;
    inputText.emplace(*source);
    if (source->bad()) {
      err << kProgram << ": cannot read " << inputName << ": "
          << (errno != 0 ? std::strerror(errno) : "read failed") << '\n';
      return kFailed;
    }
    if (const auto offset = firstInvalidUtf8(inputText->view())) {
      err << kProgram << ": " << inputName << " is not valid UTF-8 (byte offset " << *offset
          << ")\n";
      return kFailed;
    }
  }

  std::optional<AtomicFile> outputFile;
  std::ostream* sink = &out;
  if (!options.output.empty()) {
    outputFile.emplace(options.output);
    if (!outputFile->ok()) {
      err << kProgram << ": " << outputFile->error() << '\n';
      return kFailed;
    }
    sink = &outputFile->stream();
  }
  char last = '\n';
  const ChunkSink write = [&](std::string_view chunk) {
    sink->write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (!chunk.empty()) last = chunk.back();
  };

  std::vector<MenuProblem> problems;
  if (options.cvarinfo) {
    write(cvarinfoDefinition(settings));
  } else {
    const auto content_list = splitContentLines(inputText->view());
    if (options.toChangelog) {
      streamMenuToChangelog(settings, content_list, write);
    } else {
      streamChangelogToMenu(settings, content_list, write);
      if (options.menuLink)
        write((last == '\n' ? "\n" : "\n\n") + menuLink(settings, options.linkMenu));
    }
    if (!options.quiet || options.strict) {
      problems = options.toChangelog ? findChangelogProblems(settings, content_list)
                                     : findMenuProblems(settings, content_list);
      if (options.menuLink) {
        if (const auto problem = menuLinkProblem(settings, options.linkMenu)) {
          problems.insert(problems.begin(), {0, ProblemKind::LanguageLookup, *problem});
        }
      }
    }
  }

  if (outputFile) {
    if (!outputFile->commit()) {
      err << kProgram << ": " << outputFile->error() << '\n';
      return kFailed;
    }
  } else {
    out.flush();
    if (!out) {
      err << kProgram << ": cannot write standard output\n";
      return kFailed;
    }
  }
  if (!options.quiet) printProblems(err, problems);
  return options.strict && !problems.empty() ? kProblems : kOk;
}

// The room of a wrapped row for --wrap=N: N characters of the menu's font
// (a double-width one counts two), or what a 16:9 screen has.
int wrapRoom(const std::string& width) {
  if (width.empty()) return entryRoom(kScreen16x9);
  constexpr int kFewest = 3, kMost = 100000;
  int characters = 0;
  for (char c : width) {
    if (c < '0' || c > '9' || characters > kMost) {
      characters = 0;
      break;
    }
    characters = characters * 10 + (c - '0');
  }
  if (characters < kFewest || characters > kMost) {
    throw CLI::ValidationError("--wrap", "N must be a whole number of characters from " +
                                             std::to_string(kFewest) + " to " +
                                             std::to_string(kMost));
  }
  return characters * glyphAdvance(U'a');
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  Options options;
  CLI::App app{
      "Converts a changelog to MENUDEF, or MENUDEF value lists back to a changelog.\n"
      "Reads FILE (standard input when it is \"-\" or missing) and writes the result to "
      "standard output.",
      std::string(kProgram)};
  app.set_version_flag("--version", std::string(kProgram) + " " VARNHOLT_VERSION);
  for (const OptionSpec& entry : kOptionTable) {
    const std::string names = entry.shortName.empty()
                                  ? std::string(entry.name)
                                  : std::string(entry.shortName) + "," + std::string(entry.name);
    if (entry.flag != nullptr) {
      app.add_flag(names, *entry.flag(options), std::string(entry.help));
    } else {
      app.add_option(names, *entry.text(options), std::string(entry.help))
          ->type_name(std::string(entry.valueName))
          ->capture_default_str();
    }
  }
  app.add_option("FILE", options.input, "The input (default: standard input)")->type_name("");
  app.footer(
      "Values are taken verbatim; write --cvar=TEXT for a value that is empty or starts "
      "with a dash.\n" +
      statusFooter());

  try {
    app.parse(argumentsForParser(args, options));
    if (options.toChangelog && (options.cvarinfo || options.menuLink)) {
      throw CLI::ValidationError("--to-changelog",
                                 "cannot be combined with --cvarinfo or --menu-link");
    }
    if (options.cvarinfo && options.menuLink) {
      throw CLI::ValidationError("--cvarinfo", "cannot be combined with --menu-link");
    }
    if (options.wrap) options.settings.wrapRoom = wrapRoom(options.wrapWidth);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kOk;
  } catch (const CLI::CallForVersion&) {
    out << kProgram << ' ' << VARNHOLT_VERSION << '\n';
    return kOk;
  } catch (const CLI::ParseError& e) {
    err << kProgram << ": " << e.what() << '\n' << usageLine() << '\n';
    return kUsage;
  }
  return convert(options, in, out, err);
}

}  // namespace varnholt::cli
