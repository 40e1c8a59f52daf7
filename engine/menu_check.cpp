#include "engine/menu_check.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/detail/changelog_walker.h"

namespace varnholt {

namespace {

using detail::ChangelogWalker;

constexpr std::string_view kNameEnders = "{}|=/\\`~!@#$%^&*()[]?-+;:<>,.\"";

// The first byte of `text` at which an unquoted name would end.
std::optional<std::size_t> nameEnd(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte <= 0x20 || byte == 0x7F || kNameEnders.find(text[i]) != std::string_view::npos) {
      return i;
    }
  }
  return std::nullopt;
}

std::string describe(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == ' ') return "a blank";
  if (byte < 0x20 || byte == 0x7F) return "a control character";
  return std::string("\"") + c + "\"";
}

// Whether the quoted string `text` holds a quote that is not escaped.
bool hasBareQuote(std::string_view text) {
  for (std::size_t i = text.find('"'); i != std::string_view::npos; i = text.find('"', i + 1)) {
    if (i == 0 || text[i - 1] != '\\') return true;
  }
  return false;
}

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// One run of lines that share an identifier stem: a section, or the lines
// before the first section.
struct SectionRun {
  std::size_t line = 0;  // the section line; for the lines before any section, the first item
  std::string name;
  bool usesZero = false;  // a section line has the counter 0
  std::size_t lastCounter = 0;
};

class Checker {
 public:
  explicit Checker(const ConversionSettings& settings) : settings_(settings) { checkSettings(); }

  void line(std::size_t number, std::string_view text) {
    const auto kind = walker_.step(text);
    if (kind == ChangelogWalker::Kind::Empty) return;
    if (kind == ChangelogWalker::Kind::Section) {
      finishRun();
      run_ = SectionRun{number, std::string(walker_.sectionName()), true, 0};
      checkSectionName(number);
    } else {
      if (!run_) run_ = SectionRun{number, "", false, 0};
      run_->lastCounter = walker_.counter();
    }
    checkValueText(number,
                   kind == ChangelogWalker::Kind::Section ? settings_.prefix1 : settings_.prefix2,
                   text);
  }

  std::vector<MenuProblem> finish() {
    finishRun();
    // A section's clash is known only at its end, after its lines' problems.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const MenuProblem& a, const MenuProblem& b) { return a.line < b.line; });
    return std::move(problems_);
  }

 private:
  void add(std::size_t line, ProblemKind kind, std::string message) {
    problems_.push_back({line, kind, std::move(message)});
  }

  void checkSettings() {
    if (const auto end = nameEnd(settings_.versionName)) {
      add(0, ProblemKind::CutIdentifier,
          "the version name \"" + settings_.versionName + "\" holds " +
              describe(settings_.versionName[*end]) +
              ", where the engine ends a value list's name: the mod fails to load with a "
              "script error (\"Expected '{'\"). Use only letters, digits and \"_\" in it.");
    }
    if (hasBareQuote(settings_.versionName)) {
      add(0, ProblemKind::QuoteInText,
          "the version name holds a double quote, which ends the menu's name and title early: "
          "the mod fails to load. Remove the quote from the version name.");
    }
    if (settings_.cvar.empty()) {
      add(0, ProblemKind::BadCvar,
          "the dummy console variable is empty, so the menu's entries name no variable and the "
          "engine shows no text for them. Give it a name, such as \"mod_menudef_changelog\".");
    } else if (hasBareQuote(settings_.cvar) || settings_.cvar.back() == '\\') {
      add(0, ProblemKind::BadCvar,
          "the dummy console variable \"" + settings_.cvar +
              "\" holds a double quote or ends with a backslash, which ends its string "
              "wrongly: the mod fails to load. Use only letters, digits and \"_\" in it.");
    }
    for (const auto& [name, prefix] : {std::pair{"section prefix", &settings_.prefix1},
                                       std::pair{"subsection prefix", &settings_.prefix2}}) {
      if (hasBareQuote(*prefix)) {
        add(0, ProblemKind::QuoteInText,
            std::string("the ") + name +
                " holds a double quote, which ends every value text it starts early: the mod "
                "fails to load (\"Bad numeric constant\"). Write \\\" for a quote.");
      }
    }
  }

  void checkSectionName(std::size_t number) {
    const std::string_view name = walker_.sectionName();
    if (const auto end = nameEnd(name)) {
      add(number, ProblemKind::CutIdentifier,
          "the section name \"" + std::string(name) + "\" holds " + describe(name[*end]) +
              ", where the engine ends a value list's name: the mod fails to load with a "
              "script error (\"Expected '{'\"). Use only letters, digits and \"_\" in section "
              "names.");
    }
  }

  void checkValueText(std::size_t number, const std::string& prefix, std::string_view line) {
    // The prefix's own quotes are reported once with the settings; here only
    // the line's, the first of which the prefix's last byte may escape.
    const char before = prefix.empty() ? '\0' : prefix.back();
    for (std::size_t i = line.find('"'); i != std::string_view::npos; i = line.find('"', i + 1)) {
      if ((i == 0 ? before : line[i - 1]) != '\\') {
        add(number, ProblemKind::QuoteInText,
            "the line holds a double quote, which ends its value text early: the mod fails to "
            "load (\"Bad numeric constant\"). Write \\\" for a quote, or use ' instead.");
        break;
      }
    }
    if ((line.empty() ? before : line.back()) == '\\') {
      add(number, ProblemKind::FinalBackslash,
          "the line's value text ends with a backslash, which escapes its closing quote: the "
          "mod fails to load. Remove the backslash or put a character after it.");
    }
  }

  // Two runs of one stem (ignoring case) give the same identifiers where
  // their counters meet: both at 0 when both are sections, or both from 1.
  void finishRun() {
    if (!run_) return;
    const SectionRun& run = *run_;
    auto& seen = stems_[lowerAscii(run.name)];
    const bool usesItems = run.lastCounter >= 1;
    const std::optional<std::size_t>* earlier = nullptr;
    std::string clash;
    if (run.usesZero && seen.zero) {
      earlier = &seen.zero;
      clash = "0";
    } else if (usesItems && seen.items) {
      earlier = &seen.items;
      clash = "1";
    }
    if (earlier != nullptr) {
      const std::string identifier = settings_.versionName + run.name + "_" + clash;
      add(run.line, ProblemKind::DuplicateIdentifier,
          "this section's identifiers, from \"" + identifier +
              "\" on, are also those of the section at line " + std::to_string(**earlier) +
              " (the engine compares names without regard to case): in the game the earlier "
              "section's lines show this section's texts. Give one of the two another name.");
    }
    if (run.usesZero && !seen.zero) seen.zero = run.line;
    if (usesItems && !seen.items) seen.items = run.line;
    run_.reset();
  }

  struct StemUse {
    std::optional<std::size_t> zero;   // first run that used the counter 0
    std::optional<std::size_t> items;  // first run that used counters from 1
  };

  const ConversionSettings& settings_;
  ChangelogWalker walker_;
  std::optional<SectionRun> run_;
  std::unordered_map<std::string, StemUse> stems_;
  std::vector<MenuProblem> problems_;
};

}  // namespace

std::vector<MenuProblem> findMenuProblems(const ConversionSettings& settings,
                                          std::span<const std::string_view> content_list) {
  Checker checker(settings);
  for (std::size_t i = 0; i < content_list.size(); ++i) checker.line(i + 1, content_list[i]);
  return checker.finish();
}

}  // namespace varnholt
