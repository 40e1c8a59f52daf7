/*
 * Runs the varnholt-convert command line: `run` builds a CLI11 parser from `kOptionTable`,
 * rewrites the arguments so that values are taken verbatim, parses them and refuses bad
 * combinations, then hands the filled `Options` to `convert`. `convert` checks the text values,
 * reads the input from a descriptor or a stream, and rejects input that is not UTF-8. It turns
 * Markdown into the notation when asked, then either writes the mod files through `intoMod` or
 * streams one conversion to standard output or to an atomic output file. Warnings are printed only
 * after the result is written, counted for --strict and optionally logged as JSON.
 */
#include "cli/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include "cli/input_text.h"
#include "cli/warnings.h"
#include "engine/changelog_to_menu.h"
#include "engine/menu_check.h"
#include "engine/menu_to_changelog.h"
#include "engine/mod_files.h"
#include "engine/screen_fit.h"
#include "engine/text_model.h"
#include "markdown/markdown_changelog.h"
#include "mod/mod_archive.h"
#include "mod/utf8_path.h"
#include "mod/whole_file.h"

namespace varnholt::cli {

namespace {

constexpr std::string_view kProgram = "varnholt-convert";
// Each entry gives the long name, short name, value name and help, then a flag accessor, a text
// accessor and, for --engine, a function whose text `run` appends to the help. An entry with a
// flag accessor is registered as a flag even when it also has a text accessor; that text is filled
// only by `argumentsForParser` from a "--name=VALUE" argument.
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
    {"--no-colour-codes", "", "",
     "With --as-typed, show every backslash of a text as typed, \\c included (the prefixes "
     "still colour)",
     [](Options& o) { return &o.settings.noColourCodes; }},
    {"--from", "", "FORMAT",
     "The input's format: changelog (the notation) or markdown (CommonMark); default markdown "
     "for a FILE ending in .md or .markdown, else changelog",
     nullptr, [](Options& o) { return &o.from; }},
    {"--engine", "", "NAME[,NAME...]", "The engines the MENUDEF is for: ", nullptr,
     [](Options& o) { return &o.engines; }, engineNames},
    {"--screens", "", "WxH[,WxH...]",
     "The screens whose width the warnings and --wrap check (default 1920x1080, 2560x1440, "
     "1366x768, 3840x2160, 1920x1200, 3440x1440)",
     nullptr, [](Options& o) { return &o.screens; }},
    {"--iwad", "", "FILE",
     "Take the classic engines' small-font widths from this IWAD (default Freedoom's)", nullptr,
     [](Options& o) { return &o.iwad; }},
    {"--cvarinfo", "", "", "Write the CVARINFO line that defines the console variable instead",
     [](Options& o) { return &o.cvarinfo; }},
    {"--keyconf", "", "TEXT",
     "Write the KEYCONF lines of a key that opens the changelog instead, labelled TEXT "
     "(--keyconf=TEXT; default \"Show the VERSION changelog\")",
     [](Options& o) { return &o.keyconf; }, [](Options& o) { return &o.keyLabel; }},
    {"--menu-link", "", "MENU",
     "Append an AddOptionMenu block that opens the changelog from MENU (--menu-link=MENU; "
     "default OptionsMenu); not for engines without AddOptionMenu",
     [](Options& o) { return &o.menuLink; }, [](Options& o) { return &o.linkMenu; }},
    {"--wrap", "", "N",
     "Continue lines too long for the game's screen on the following rows, N characters "
     "wide (--wrap=N; default what fits every screen in every engine); with --to-changelog, "
     "join them",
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
    {"--into", "", "MOD",
     "Write menudef.changelog, cvarinfo.changelog and keyconf.changelog into the mod MOD (a "
     "pk3 or a folder) instead, changing nothing else of it",
     nullptr, [](Options& o) { return &o.into; }},
    {"--pk3", "", "FILE",
     "Write a pk3 FILE holding only those three files instead, to try the changelog at once",
     nullptr, [](Options& o) { return &o.pk3; }},
    {"--force", "", "",
     "With --into, replace those files even where varnholt-convert did not write them",
     [](Options& o) { return &o.force; }},
    {"--output", "-o", "FILE", "Write the result to FILE, replacing it only when all went well",
     nullptr, [](Options& o) { return &o.output; }},
    {"--problems-json", "", "FILE",
     "Also write the warnings to FILE, one JSON object a line (file, line, engines, severity, "
     "message), for a build's tools; written even with --quiet, and empty when there are none",
     nullptr, [](Options& o) { return &o.problemsJson; }},
};

// A linear search of the table by long or short name. Empty short names are skipped, so an
// argument starting with '=' (an empty name) matches no entry.
const OptionSpec* optionNamed(std::string_view name) {
  for (const OptionSpec& entry : kOptionTable) {
    if (entry.name == name || (!entry.shortName.empty() && entry.shortName == name)) return &entry;
  }
  return nullptr;
}

// One line listing every option in table order: an optional value shows as [--NAME[=VALUE]], a
// required one as [--NAME VALUE], a plain flag as [--NAME], and the line ends with [FILE].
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

// Lists each status of `kExitStatuses` on its own line, indented two spaces, for the end of the
// help text.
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
  // At most two entries come from one argument, when "--name=TEXT" is split.
  split.reserve(args.size() * 2);
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // Without '=' the position is npos, and the substring is then the whole argument; such an
    // argument is never looked up and passes through unchanged.
    const std::size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const OptionSpec* entry =
        optionsEnded || equals == std::string::npos ? nullptr : optionNamed(name);
    // For example "--wrap=40" stores "40" in `wrapWidth` and passes "--wrap" alone. A bare
    // "--wrap" never gets here, so `wrapWidth` stays empty, and `wrapRoom` later reads that as
    // "fit the screens".
    if (entry != nullptr && entry->valueIsOptional()) {
      *entry->text(options) = arg.substr(equals + 1);
      split.emplace_back(name);
    } else if (entry != nullptr && entry->takesValue()) {
      split.emplace_back(name);
      split.emplace_back(arg.substr(equals + 1));
    } else {
      // The "--" itself is kept, so that CLI11 also treats what follows as positional.
      optionsEnded = optionsEnded || arg == "--";
      split.push_back(arg);
    }
  }
  return {split.rbegin(), split.rend()};
}

}  // namespace

// Gives code outside this file read-only access to the option table.
std::span<const OptionSpec> optionTable() { return kOptionTable; }

namespace {

// The file named in UTF-8, open for reading; -1 with errno set when it
// cannot be opened.
int openToRead(const std::string& name) {
#ifdef _WIN32
  // On Windows the UTF-8 name is widened and the file is opened in binary mode, so no line-end
  // translation happens.
  return _wopen(utf8Path(name).c_str(), _O_RDONLY | _O_BINARY);
#else
  // O_CLOEXEC keeps the descriptor from being inherited by any program started from this process.
  return ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

// An open file, closed at the end of its scope.
struct FileDescriptor {
  // -1 means nothing is open, and the destructor then closes nothing.
  int fd = -1;
  FileDescriptor() = default;
  // Copying is deleted so that a descriptor is closed exactly once.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Whether the input is Markdown: by --from, else by the FILE's name.
bool readsMarkdown(const Options& options) {
  // With --to-changelog the input is value lists, so neither --from nor the file name can make it
  // Markdown.
  if (options.toChangelog) return false;
  // An explicit --from wins over the name; "changelog" gives false even for a .md file.
  if (!options.from.empty()) return options.from == "markdown";
  return markdown::isMarkdownPath(options.input);
}

// The --problems-json file, once the warnings are all found; false, with the
// reason said, when it cannot be written.
bool writeLog(const ProblemLog& log, const std::string& path, std::ostream& err) {
  // `write` returns an empty string on success; otherwise the text it returns is printed as the
  // reason.
  const std::string error = log.write(path);
  if (!error.empty()) err << kProgram << ": " << error << '\n';
  return error.empty();
}

// --into and --pk3: the three files written into a mod, or into a pk3 of
// their own, then the warnings of the conversion and of the mod.
int intoMod(const Options& options, std::string_view input, const Utf8Survey& survey,
            const std::optional<markdown::ChangelogFromMarkdown>& markdown, std::ostream& err) {
  const ConversionSettings& settings = options.settings;
  std::vector<std::string_view> content_list;
  // The reservation is one view per line feed plus one, or per Markdown source line plus one, so
  // that appending rarely needs to grow the vector.
  content_list.reserve(markdown ? markdown->sourceLines.size() + 1 : survey.lineFeeds + 1);
  appendContentLines(markdown ? std::string_view(markdown->changelog) : input, content_list);
  // Builds the three files from the lines; a non-empty `error` stops the run before anything is
  // written.
  const mod::ChangelogFiles files = mod::changelogFiles(settings, content_list);
  if (!files.error.empty()) {
    err << kProgram << ": " << files.error << '\n';
    return kFailed;
  }
  // `run` allows only one of --into and --pk3, so an empty `pk3` here means --into.
  const mod::Outcome outcome =
      options.pk3.empty() ? mod::writeIntoMod(options.into, files.files, settings, options.force)
                          : mod::writeChangelogPk3(options.pk3, files.files);
  if (!outcome.error.empty()) {
    err << kProgram << ": " << outcome.error << '\n';
    return kFailed;
  }
  std::size_t warnings = 0;
  std::optional<ProblemLog> log;
  if (!options.problemsJson.empty()) log.emplace(options.input, settings.engines);
  // Problems are gathered when they are printed, counted for --strict or logged; with --quiet
  // alone and no log the search is skipped.
  if (!options.quiet || options.strict || log) {
    WarningWriter writer(err, kProgram);
    // Every problem passes through `take`: it is counted, logged when there is a log, and printed
    // unless --quiet.
    const ProblemSink take = [&](MenuProblem&& problem) {
      ++warnings;
      if (log) log->add(problem);
      if (!options.quiet) writer.add(problem);
    };
    findMenuProblems(settings, content_list, [&](MenuProblem&& problem) {
      // The problem's line is moved from the generated changelog to the Markdown source line it
      // came from.
      if (markdown) markdown::toMarkdownLine(problem, markdown->sourceLines);
      take(std::move(problem));
    });
    if (markdown) {
      // `markdown->problems` holds what the Markdown conversion reported itself.
      for (MenuProblem problem : markdown->problems) take(std::move(problem));
    }
    // The mod writer's problems come last, after the conversion's.
    for (MenuProblem problem : outcome.problems) take(std::move(problem));
  }
  if (log && !writeLog(*log, options.problemsJson, err)) return kFailed;
  // Status `kProblems` is returned only with --strict and at least one warning; a failed log write
  // already returned `kFailed`.
  return options.strict && warnings != 0 ? kProblems : kOk;
}

// Everything after parsing: the checks of the values, reading, converting,
// writing and warning.
int convert(Options& options, std::istream& in, int inputFd, std::ostream& out, std::ostream& err) {
  // Every text option is checked before any of them is used; the message names the first invalid
  // one in table order.
  for (const OptionSpec& entry : kOptionTable) {
    if (entry.text == nullptr) continue;
    if (const auto offset = firstInvalidUtf8(*entry.text(options))) {
      err << kProgram << ": the value of " << entry.name << " is not valid UTF-8 (byte offset "
          << *offset << ")\n";
      return kFailed;
    }
  }
  ConversionSettings& settings = options.settings;
  // --cvarinfo and --keyconf refuse settings they cannot write before any input is read.
  if (options.cvarinfo) {
    if (const auto refusal = cvarinfoRefusal(settings)) {
      err << kProgram << ": " << *refusal << '\n';
      return kFailed;
    }
  }
  // Without a --keyconf=TEXT label, a default is derived from the settings.
  const std::string keyLabel =
      options.keyLabel.empty() ? defaultKeyLabel(settings) : options.keyLabel;
  if (options.keyconf) {
    if (const auto refusal = keyconfRefusal(settings, keyLabel)) {
      err << kProgram << ": " << *refusal << '\n';
      return kFailed;
    }
  }
  if (!options.iwad.empty()) {
    // The whole IWAD is read into memory; the font is then taken from those bytes.
    std::ifstream file(utf8Path(options.iwad), std::ios::binary);
    std::string wad;
    if (file) wad.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file that did not open leaves the stream failed without end-of-file, so it is reported;
    // EIO stands in when errno is 0.
    if (!file && !file.eof()) {
      err << kProgram << ": cannot read " << options.iwad << ": "
          << std::strerror(errno != 0 ? errno : EIO) << '\n';
      return kFailed;
    }
    IwadFontRead read = readIwadFont(wad);
    if (!read.font) {
      err << kProgram << ": cannot take the small font of " << options.iwad << ": " << read.error
          << '\n';
      return kFailed;
    }
    // The IWAD's small font replaces the default one for the width checks.
    settings.iwadFont = *read.font;
  }

  // The FILE argument, or standard input: read through its descriptor when
  // there is one, so that a regular file is mapped rather than copied.
  int fd = inputFd;
  FileDescriptor file;
  std::string inputName = "standard input";
  // "-" and a missing FILE both mean standard input, read through `inputFd` when the caller gave
  // one.
  if (!options.input.empty() && options.input != "-") {
    inputName = options.input;
    // errno is cleared so that the message reports only what this step set.
    errno = 0;
    std::error_code ignored;
    // A directory can be opened for reading on POSIX, so it is refused beforehand with EISDIR.
    if (std::filesystem::is_directory(utf8Path(options.input), ignored)) errno = EISDIR;
    if (errno == 0) file.fd = openToRead(options.input);
    if (file.fd < 0) {
      err << kProgram << ": cannot read " << options.input << ": "
          << std::strerror(errno != 0 ? errno : EIO) << '\n';
      return kFailed;
    }
    // Only a descriptor opened here is owned by `file`; the caller's `inputFd` is never closed.
    fd = file.fd;
  }
  std::optional<InputText> inputText;
  Utf8Survey survey;
  // --cvarinfo and --keyconf write from the settings alone, so no input is read and `inputText`
  // stays empty.
  if (!options.cvarinfo && !options.keyconf) {
    errno = 0;
    if (fd >= 0) {
      inputText.emplace(fd);
    } else {
      inputText.emplace(in);
      // A stream left bad means the read failed, so the partial text is dropped.
      if (in.bad()) inputText.reset();
    }
    // The reason given is InputText's own error, else errno's text, else "read failed".
    if (!inputText || !inputText->error().empty()) {
      err << kProgram << ": cannot read " << inputName << ": "
          << (inputText ? inputText->error()
                        : std::string(errno != 0 ? std::strerror(errno) : "read failed"))
          << '\n';
      return kFailed;
    }
    // The survey finds the first invalid byte and counts line feeds; that count sizes the line
    // list later.
    survey = surveyUtf8(inputText->view());
    if (const auto offset = survey.invalidAt) {
      err << kProgram << ": " << inputName << " is not valid UTF-8 (byte offset " << *offset
          << ")\n";
      return kFailed;
    }
  }

  // A Markdown changelog is turned into the notation first.
  std::optional<markdown::ChangelogFromMarkdown> markdown;
  if (inputText && readsMarkdown(options)) {
    markdown = markdown::changelogFromMarkdown(inputText->view());
  }

  if (!options.into.empty() || !options.pk3.empty()) {
    // `inputText` is set here, because `run` refuses --into and --pk3 together with --cvarinfo or
    // --keyconf.
    return intoMod(options, inputText->view(), survey, markdown, err);
  }

  std::optional<mod::AtomicFile> outputFile;
  std::ostream* sink = &out;
  // With -o the result goes to an atomic file that replaces FILE only at `commit`; until then an
  // older FILE stays as it was.
  if (!options.output.empty()) {
    outputFile.emplace(options.output);
    if (!outputFile->ok()) {
      err << kProgram << ": " << outputFile->error() << '\n';
      return kFailed;
    }
    sink = &outputFile->stream();
  }
  // `last` starts as a line feed, so an empty result counts as one ending its last line.
  char last = '\n';
  // Every chunk goes to the chosen sink, and the last byte written is kept for the --menu-link
  // separator.
  const ChunkSink write = [&](std::string_view chunk) {
    sink->write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (!chunk.empty()) last = chunk.back();
  };

  // The warnings of the way to a menu are found beside the conversion; the
  // way back names the few lines worth a look as it goes.
  std::optional<ProblemLog> log;
  if (!options.problemsJson.empty()) log.emplace(options.input, settings.engines);
  // The same rule as in `intoMod`: problems are sought when printed, counted for --strict or
  // logged.
  const bool warn = !options.quiet || options.strict || log;
  // Each problem found also goes into the --problems-json log.
  const auto logged = [&](const ProblemSink& take) -> ProblemSink {
    if (!log) return take;
    // `take` is captured by copy because callers may pass a temporary sink that is gone before the
    // wrapper is called.
    return [&log, take](MenuProblem&& problem) {
      log->add(problem);
      take(std::move(problem));
    };
  };
  const auto linkProblem = [&](const ProblemSink& take) {
    if (!options.menuLink) return;
    if (auto problem = menuLinkProblem(settings, options.linkMenu)) {
      take({0, ProblemKind::LanguageLookup, std::move(*problem)});
    }
  };
  std::vector<std::string_view> content_list;
  std::vector<std::size_t> doubtful;
  std::optional<WarningsBeside> beside;  // after what it reads, so that it ends first
  if (options.cvarinfo) {
    write(cvarinfoDefinition(settings));
  } else if (options.keyconf) {
    write(keyconfDefinition(settings, keyLabel));
  } else {
    // One entry a LF and one more, faulted in at once.
    const std::string_view content =
        markdown ? std::string_view(markdown->changelog) : inputText->view();
    // The line list is sized as in `intoMod`; its views point into `markdown->changelog` or the
    // input, and both stay alive until the warnings are done.
    content_list.reserve(markdown ? markdown->sourceLines.size() + 1 : survey.lineFeeds + 1);
    prefault(content_list.data(), content_list.capacity() * sizeof(std::string_view));
    appendContentLines(content, content_list);
    // Only the way to a menu is checked beside the conversion; the way back is checked after
    // writing, using the doubtful lines.
    if (warn && !options.toChangelog) {
      // The job given to `WarningsBeside` feeds each problem it finds to `found`, going through
      // `logged` first so the JSON log sees it too.
      beside.emplace(err, kProgram, !options.quiet, [&](const ProblemSink& found) {
        const ProblemSink take = logged(found);
        linkProblem(take);
        if (!markdown) {
          findMenuProblems(settings, content_list, take);
          return;
        }
        // The Markdown's own lines are named, and what it left out.
        findMenuProblems(settings, content_list, [&](MenuProblem&& problem) {
          markdown::toMarkdownLine(problem, markdown->sourceLines);
          take(std::move(problem));
        });
        for (MenuProblem problem : markdown->problems) take(std::move(problem));
      });
    }
    if (options.toChangelog) {
      // Only the lines the conversion doubts can lose text going back.
      streamMenuToChangelog(settings, content_list, write,
                            [&](std::size_t line) { doubtful.push_back(line); });
    } else {
      streamChangelogToMenu(settings, content_list, write);
      // The separator leaves exactly one empty line before the block: a result ending in "\n" gets
      // one more, one that ends otherwise gets two.
      if (options.menuLink)
        write((last == '\n' ? "\n" : "\n\n") + menuLink(settings, options.linkMenu));
    }
  }

  if (outputFile) {
    // A failed commit returns `kFailed` before any warning is printed.
    if (!outputFile->commit()) {
      err << kProgram << ": " << outputFile->error() << '\n';
      return kFailed;
    }
  } else {
    // Standard output is flushed and then checked, so that a write error is reported instead of
    // ending in `kOk`.
    out.flush();
    if (!out) {
      err << kProgram << ": cannot write standard output\n";
      return kFailed;
    }
  }
  // The warnings come after the result is safely written.
  std::size_t warnings = 0;
  if (beside) {
    // `release` gives the number of warnings found beside the conversion.
    warnings = beside->release();
  } else if (warn) {
    WarningWriter writer(err, kProgram);
    const ProblemSink take = logged([&](MenuProblem&& problem) {
      ++warnings;
      if (!options.quiet) writer.add(problem);
    });
    linkProblem(take);
    // Only value lists that were read have lines to check; --cvarinfo and --keyconf get at most
    // the --menu-link problem.
    if (options.toChangelog && !options.cvarinfo && !options.keyconf) {
      findChangelogProblems(settings, content_list, doubtful, take);
    }
  }
  if (log && !writeLog(*log, options.problemsJson, err)) return kFailed;
  return options.strict && warnings != 0 ? kProblems : kOk;
}

// The room of a wrapped row for --wrap=N: N characters of GZDoom's font (a
// double-width one counts two); 0 for --wrap alone, which fits the screens.
int wrapRoom(const std::string& width) {
  // An empty width is a bare --wrap, so 0 means that rows fit every screen.
  if (width.empty()) return 0;
  constexpr int kFewest = 3, kMost = 100000;
  int characters = 0;
  for (char c : width) {
    // The loop stops once the count passes `kMost`, before multiplying by ten could overflow an
    // int. A non-digit also resets the count to 0, so both cases fail the range check below.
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
  // Each character counts eight units, so "--wrap=40" gives 320; "2", "4x" and "100001" are each
  // refused.
  constexpr int kUnitsPerCharacter = 8;
  return characters * kUnitsPerCharacter;
}

// The settings the engine and screen options name; throws a usage error.
void takeTargets(Options& options) {
  ConversionSettings& settings = options.settings;
  const auto engines = parseEngineList(options.engines);
  if (!engines) {
    throw CLI::ValidationError("--engine", "names an engine it does not know (\"" +
                                               options.engines + "\"); known: " + engineNames());
  }
  settings.engines = *engines;
  // Without --screens the settings keep their default screens.
  if (!options.screens.empty()) {
    auto screens = parseScreenList(options.screens);
    if (!screens) {
      throw CLI::ValidationError("--screens",
                                 "takes screens as WxH[,WxH...], each side 320 to 16384 pixels "
                                 "(\"" +
                                     options.screens + "\")");
    }
    settings.screens = std::move(*screens);
  }
  // --menu-link is refused when any chosen engine has no AddOptionMenu, and the error names those
  // engines.
  if (options.menuLink) {
    const EngineSet without = enginesWithoutMenuLink(settings);
    if (!without.empty()) {
      throw CLI::ValidationError(
          "--menu-link", describeEngines(without) + (without.size() == 1 ? " has" : " have") +
                             " no AddOptionMenu: the game stops at start with \"Unknown "
                             "keyword 'AddOptionMenu'\". Use --keyconf for a key that opens "
                             "the changelog in every engine");
    }
  }
  // --no-colour-codes only changes how --as-typed escapes, so it is refused without it.
  if (settings.noColourCodes && !settings.asTyped) {
    throw CLI::ValidationError("--no-colour-codes", "needs --as-typed");
  }
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, int inputFd) {
  Options options;
  CLI::App app{
      "Converts a changelog to MENUDEF, or MENUDEF value lists back to a changelog.\n"
      "Reads FILE (standard input when it is \"-\" or missing) and writes the result to "
      "standard output.",
      std::string(kProgram)};
  // CLI11 answers --version by throwing `CallForVersion`, which is caught below.
  app.set_version_flag("--version", std::string(kProgram) + " " VARNHOLT_VERSION);
  // Each table entry becomes a CLI11 flag bound to a bool, or an option bound to a string that
  // shows its default in the help.
  for (const OptionSpec& entry : kOptionTable) {
    const std::string names = entry.shortName.empty()
                                  ? std::string(entry.name)
                                  : std::string(entry.shortName) + "," + std::string(entry.name);
    const std::string help =
        std::string(entry.help) + (entry.helpTail != nullptr ? entry.helpTail() : "");
    if (entry.flag != nullptr) {
      app.add_flag(names, *entry.flag(options), help);
    } else {
      app.add_option(names, *entry.text(options), help)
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
    // The combination checks come after parsing because they need every value filled in; each of
    // them throws a `ValidationError`, which the `ParseError` handler below catches.
    app.parse(argumentsForParser(args, options));
    if (options.toChangelog && (options.cvarinfo || options.menuLink)) {
      throw CLI::ValidationError("--to-changelog",
                                 "cannot be combined with --cvarinfo or --menu-link");
    }
    if (options.cvarinfo && options.menuLink) {
      throw CLI::ValidationError("--cvarinfo", "cannot be combined with --menu-link");
    }
    if (!options.into.empty() || !options.pk3.empty()) {
      if (!options.into.empty() && !options.pk3.empty()) {
        throw CLI::ValidationError("--into", "cannot be combined with --pk3");
      }
      if (options.toChangelog || options.cvarinfo || options.keyconf || options.menuLink ||
          !options.output.empty()) {
        throw CLI::ValidationError(
            options.into.empty() ? "--pk3" : "--into",
            "writes all three files itself: it cannot be combined with --to-changelog, "
            "--cvarinfo, --keyconf, --menu-link or --output");
      }
    }
    if (!options.from.empty() && options.from != "markdown" && options.from != "changelog") {
      throw CLI::ValidationError("--from",
                                 "takes changelog or markdown (\"" + options.from + "\")");
    }
    if (options.from == "markdown" && options.toChangelog) {
      throw CLI::ValidationError("--from",
                                 "markdown reads a changelog, --to-changelog value lists");
    }
    if (options.force && options.into.empty()) {
      throw CLI::ValidationError("--force", "needs --into");
    }
    if (options.keyconf && (options.toChangelog || options.cvarinfo || options.menuLink)) {
      throw CLI::ValidationError("--keyconf",
                                 "cannot be combined with --to-changelog, --cvarinfo or "
                                 "--menu-link");
    }
    // A bare --wrap gives a room of 0, and that alone turns on wrapping to fit the screens.
    if (options.wrap) {
      options.settings.wrapRoom = wrapRoom(options.wrapWidth);
      options.settings.wrapToScreens = options.settings.wrapRoom == 0;
    }
    // Engines, screens and the --menu-link and --no-colour-codes checks come last, once the
    // combinations have been accepted.
    takeTargets(options);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kOk;
  } catch (const CLI::CallForVersion&) {
    out << kProgram << ' ' << VARNHOLT_VERSION << '\n';
    return kOk;
  } catch (const CLI::ParseError& e) {
    // Every usage error prints the reason followed by the whole usage line, and returns `kUsage`
    // without reading any input.
    err << kProgram << ": " << e.what() << '\n' << usageLine() << '\n';
    return kUsage;
  }
  return convert(options, in, inputFd, out, err);
}

}  // namespace varnholt::cli
