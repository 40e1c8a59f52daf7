#include "cli/convert.h"

#include <utf8.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>

#include "engine/changelog_to_menu.h"
#include "engine/menu_check.h"
#include "engine/menu_to_changelog.h"
#include "engine/text_model.h"

namespace varnholt::cli {

namespace {

constexpr std::string_view kProgram = "varnholt-convert";
// The byte offset of the first byte that does not belong to well-formed UTF-8
// (stray bytes, surrogates, overlong forms, values past U+10FFFF). ASCII is
// skipped eight bytes at a time; each run of other bytes is checked whole,
// since no well-formed sequence holds an ASCII byte.
std::optional<std::size_t> firstInvalidByte(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* at = begin;
  while (at != end) {
    std::uint64_t word;
    if (end - at >= 8 && (std::memcpy(&word, at, 8), (word & 0x8080808080808080u) == 0)) {
      at += 8;
      continue;
    }
    if (static_cast<unsigned char>(*at) < 0x80) {
      ++at;
      continue;
    }
    const char* runEnd = at;
    while (runEnd != end && static_cast<unsigned char>(*runEnd) >= 0x80) ++runEnd;
    if (const char* invalid = utf8::find_invalid(at, runEnd); invalid != runEnd) {
      return static_cast<std::size_t>(invalid - begin);
    }
    at = runEnd;
  }
  return std::nullopt;
}

constexpr OptionSpec kOptionTable[] = {
    {"--to-changelog", "", "Convert value lists back to a changelog (default: changelog to menu)",
     [](Options& o) { return &o.toChangelog; }},
    {"--quiet", "", "Print no warnings about the MENUDEF written",
     [](Options& o) { return &o.quiet; }},
    {"--strict", "",
     "Exit with status 3 when the MENUDEF written has problems (it is still written)",
     [](Options& o) { return &o.strict; }},
    {"--version-name", "TEXT", "Version name", nullptr,
     [](Options& o) { return &o.settings.versionName; }},
    {"--cvar", "TEXT", "Dummy console variable of the menu entries", nullptr,
     [](Options& o) { return &o.settings.cvar; }},
    {"--section-prefix", "TEXT", "Text before each section line's text", nullptr,
     [](Options& o) { return &o.settings.prefix1; }},
    {"--subsection-prefix", "TEXT", "Text before each item line's text", nullptr,
     [](Options& o) { return &o.settings.prefix2; }},
};

const OptionSpec* valueOption(std::string_view name) {
  for (const OptionSpec& spec : kOptionTable) {
    if (spec.text != nullptr && spec.name == name) return &spec;
  }
  return nullptr;
}

std::string usageLine() {
  std::string line = "usage: " + std::string(kProgram);
  for (const OptionSpec& spec : kOptionTable) {
    line += " [" + std::string(spec.name);
    if (spec.text != nullptr) line += " " + std::string(spec.valueName);
    line += "]";
  }
  return line;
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
// arguments, and an empty TEXT or one that starts with a dash works too.
// The result is in the reversed order that CLI11's parse expects.
std::vector<std::string> argumentsForParser(const std::vector<std::string>& args) {
  std::vector<std::string> split;
  split.reserve(args.size() * 2);
  for (const std::string& arg : args) {
    const std::size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    if (equals != std::string::npos && valueOption(name) != nullptr) {
      split.emplace_back(name);
      split.emplace_back(arg.substr(equals + 1));
    } else {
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

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  Options options;
  CLI::App app{
      "Converts a changelog to MENUDEF, or MENUDEF value lists back to a changelog.\n"
      "Reads standard input and writes the result to standard output.",
      std::string(kProgram)};
  app.set_version_flag("--version", std::string(kProgram) + " " VARNHOLT_VERSION);
  for (const OptionSpec& spec : kOptionTable) {
    if (spec.flag != nullptr) {
      app.add_flag(std::string(spec.name), *spec.flag(options), std::string(spec.help));
    } else {
      app.add_option(std::string(spec.name), *spec.text(options), std::string(spec.help))
          ->type_name(std::string(spec.valueName))
          ->capture_default_str();
    }
  }
  app.footer(
      "Values are taken verbatim; write --cvar=TEXT for a value that is empty or starts "
      "with a dash.\n" +
      statusFooter());

  try {
    app.parse(argumentsForParser(args));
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

  for (const OptionSpec& spec : kOptionTable) {
    if (spec.text == nullptr) continue;
    if (const auto offset = firstInvalidByte(*spec.text(options))) {
      err << kProgram << ": the value of " << spec.name << " is not valid UTF-8 (byte offset "
          << *offset << ")\n";
      return kFailed;
    }
  }

  const ConversionSettings& settings = options.settings;
  const InputText inputText(in);
  const std::string_view input = inputText.view();
  if (const auto offset = firstInvalidByte(input)) {
    err << kProgram << ": standard input is not valid UTF-8 (byte offset " << *offset << ")\n";
    return kFailed;
  }

  const ChunkSink write = [&out](std::string_view chunk) {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  };
  const auto content_list = splitContentLines(input);
  if (options.toChangelog) {
    streamMenuToChangelog(settings, content_list, write);
  } else {
    streamChangelogToMenu(settings, content_list, write);
  }
  out.flush();
  if (!out) {
    err << kProgram << ": cannot write standard output\n";
    return kFailed;
  }
  if (options.toChangelog || (options.quiet && !options.strict)) return kOk;

  const auto problems = findMenuProblems(settings, content_list);
  if (!options.quiet) {
    for (const MenuProblem& problem : problems) {
      err << kProgram << ": ";
      if (problem.line != 0) err << "line " << problem.line << ": ";
      err << "warning: " << problem.message << '\n';
    }
  }
  return options.strict && !problems.empty() ? kProblems : kOk;
}

}  // namespace varnholt::cli
