// What the MENUDEF reader does with a value text: where a double quote ends
// it, which backslash sequences it decodes, U+0000, and a text it looks up
// in the string table instead of showing.
#include <cctype>
#include <cstdint>
#include <optional>

#include "engine/detail/checks.h"
#include "engine/detail/swar.h"

namespace varnholt::detail {

namespace {

// A small reader for what follows a value text cut short by a bare quote:
// the rest of the line's text and the closing "\"}". The value list may
// close there, and further value lists or a comment follow; anything else is
// a script error. Returns whether the file still loads, and the names of the
// value lists that the rest defines (each replaces a list of that name).
struct AfterQuote {
  bool loads = false;
  std::vector<std::string> replaced;
};

AfterQuote readAfterQuote(std::string_view rest) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t')) ++at;
  };
  const auto take = [&](char c) {
    skipBlanks();
    if (at < rest.size() && rest[at] == c) {
      ++at;
      return true;
    }
    return false;
  };
  const auto quoted = [&] {
    if (!take('"')) return false;
    for (; at < rest.size(); ++at) {
      if (rest[at] == '\\' && at + 1 < rest.size() && rest[at + 1] == '"') {
        ++at;
      } else if (rest[at] == '"') {
        ++at;
        return true;
      }
    }
    return false;  // runs on into the lines that follow
  };
  AfterQuote result;
  if (!take('}')) return result;
  for (;;) {
    skipBlanks();
    if (at == rest.size() || rest.substr(at, 2) == "//") {  // a comment runs to the line's end
      result.loads = true;
      return result;
    }
    constexpr std::string_view kKeyword = "OptionValue";
    if (rest.substr(at, kKeyword.size()) != kKeyword) return result;
    at += kKeyword.size();
    skipBlanks();
    const std::size_t nameStart = at;
    while (at < rest.size() && !nameEnd(rest.substr(at, 1))) ++at;
    const std::string_view name = rest.substr(nameStart, at - nameStart);
    if (name.empty() || !take('{')) return result;
    result.replaced.emplace_back(name);
    while (!take('}')) {
      skipBlanks();
      const std::size_t number = at;
      while (at < rest.size() && ((rest[at] >= '0' && rest[at] <= '9') || rest[at] == '.')) ++at;
      if (at == number || !take(',') || !quoted()) return result;
    }
  }
}

bool startsWithDollar(std::string_view prefix, std::string_view line, bool asTyped) {
  // The first character shown comes from at most the first four bytes
  // written ("\x24", "\044").
  char written[4];
  std::size_t size = prefix.copy(written, 4);
  if (!asTyped) size += line.copy(written + size, 4 - size);
  const std::string start = decodeEngineText({written, size});
  if (!start.empty()) return start[0] == '$';
  return asTyped && line.starts_with('$');
}

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Whether the prefix alone decides how a text after it starts: the line's
// bytes are not read, or the prefix's first character is shown whatever
// follows (it starts no escape that may run on into the line).
bool prefixDecidesStart(std::string_view prefix, bool asTyped) {
  if (asTyped) return !decodeEngineText(prefix.substr(0, 4)).empty();
  if (prefix.size() >= 4) return true;
  if (prefix.empty()) return false;
  if (prefix[0] != '\\') return prefix[0] != '\0';
  return prefix.size() >= 2 && prefix[1] != 'x' && prefix[1] != 'X' && !isOctalDigit(prefix[1]);
}

}  // namespace

EngineSet enginesLookingUp(EngineSet chosen) {
  return chosen.where([](const EngineProfile& e) { return e.looksUpDollar; });
}

bool hasBareQuote(std::string_view text) {
  for (std::size_t i = text.find('"'); i != std::string_view::npos; i = text.find('"', i + 1)) {
    if (i == 0 || text[i - 1] != '\\') return true;
  }
  return false;
}

bool endsWithLoneBackslash(std::string_view text) {
  std::size_t run = 0;
  while (run < text.size() && text[text.size() - 1 - run] == '\\') ++run;
  return run % 2 == 1;
}

std::optional<std::string_view> firstDecodedSequence(std::string_view line, bool firstEscaped) {
  for (std::size_t i = firstEscaped ? 1 : 0; i + 1 < line.size(); ++i) {
    if (line[i] != '\\') continue;
    const char next = line[i + 1];
    if (next == 'c' || next == '"') {
      ++i;
      continue;
    }
    std::size_t length = 2;
    if (next == 'x' || next == 'X') {
      while (length < 4 && i + length < line.size() &&
             std::isxdigit(static_cast<unsigned char>(line[i + length])) != 0) {
        ++length;
      }
    } else if (next >= '0' && next <= '7') {
      while (length < 4 && i + length < line.size() && line[i + length] >= '0' &&
             line[i + length] <= '7') {
        ++length;
      }
    }
    return line.substr(i, length);
  }
  return std::nullopt;
}

std::string shownAs(std::string_view sequence, const EngineProfile& engine) {
  const std::string shown = decodeEngineText(sequence);
  if (shown.empty()) return "ends the text there: the game shows nothing after it";
  const char c = shown[0];
  std::string what;
  if (c == '\n') {
    what = "starts a new line";
  } else if (c == '\t') {
    what = "shows as a tab";
  } else if (c == '\\') {
    what = "shows as one backslash";
  } else if (static_cast<unsigned char>(c) < 0x20) {
    what = "shows as a control character";
  } else {
    what = "shows as \"" + shown + "\"";
  }
  const bool octal = sequence.size() > 1 && sequence[1] >= '0' && sequence[1] <= '7';
  if (octal && engine.octalDropsNext) what += " and takes the character after it away";
  return what;
}

ReaderCheck::ReaderCheck(const ConversionPlan& plan) : plan_(plan) {
  for (const LineWriting* writing : {&plan.section(), &plan.item()}) {
    Lead& lead = writing == &plan.section() ? section_ : item_;
    lead.decided = prefixDecidesStart(writing->prefix, plan.asTyped());
    lead.dollar = lead.decided && startsWithDollar(writing->prefix, "", plan.asTyped());
  }
}

void ReaderCheck::nulAndLookup(std::size_t line, const LineWriting& writing, std::string_view text,
                               bool readerBytes, ProblemList& problems) const {
  if (readerBytes && text.find('\0') != std::string_view::npos) {
    problems.add(line, ProblemKind::NulInText,
                 "the line holds U+0000, where the engine's text ends: in the game the line "
                 "shows only what comes before it. Remove the character.");
  }
  const Lead& lead = &writing == &plan_.section() ? section_ : item_;
  if (lead.decided ? lead.dollar : startsWithDollar(writing.prefix, text, plan_.asTyped())) {
    problems.add(line, ProblemKind::LanguageLookup,
                 "the text starts with \"$\", so in the game it is looked up in the string table "
                 "(LANGUAGE) instead of shown. Put a prefix or another character before it.",
                 enginesLookingUp(problems.chosen()));
  }
}

void ReaderCheck::quotesAndBackslashes(std::size_t line, const LineWriting& writing,
                                       std::string_view text, bool readerBytes,
                                       ProblemList& problems) const {
  if (plan_.asTyped()) return;  // quotes and backslashes are written to show as typed
  // The prefix's own quotes and final backslash are reported once with the
  // settings; here only the line's, the first of which the prefix's last
  // byte may escape.
  const std::string& prefix = writing.prefix;
  const bool firstEscaped = endsWithLoneBackslash(prefix);
  const char before = prefix.empty() ? '\0' : prefix.back();
  for (std::size_t i = readerBytes ? text.find('"') : std::string_view::npos;
       i != std::string_view::npos; i = text.find('"', i + 1)) {
    if ((i == 0 ? before : text[i - 1]) == '\\') continue;
    const AfterQuote after = readAfterQuote(std::string(text.substr(i + 1)) + "\"}");
    std::string message = "the line holds a double quote, which ends its value text early: ";
    if (!after.loads) {
      message +=
          "the engine's MENUDEF reader rejects what follows it with a script error, "
          "and the mod fails to load.";
    } else {
      message += "in the game the line shows only \"" + std::string(text.substr(0, i)) + "\"";
      for (const std::string& name : after.replaced) {
        message += ", and the value list \"" + name +
                   "\" after the quote replaces the text of the line with that identifier";
      }
      message += ".";
    }
    problems.add(line, ProblemKind::QuoteInText,
                 message + " Write \\\" for a quote, or turn on texts as typed.",
                 Effect{!after.loads, Mend::AsTyped});
    break;
  }
  if (const auto sequence = readerBytes ? firstDecodedSequence(text, firstEscaped) : std::nullopt) {
    problems.addPerEngine(
        line, ProblemKind::BackslashInText,
        [&](const EngineProfile& engine) {
          return std::optional<std::string>(
              "the text holds \"" + std::string(*sequence) +
              "\", which the engine decodes: in the game it " + shownAs(*sequence, engine) +
              " (\"C:\\Games\" shows as \"C:Games\"). Write \\\\ for a backslash, or turn on "
              "texts as typed.");
        },
        Effect{false, Mend::AsTyped});
  }
  if ((text.empty() ? before : text.back()) == '\\') {
    problems.add(line, ProblemKind::FinalBackslash,
                 "the line's value text ends with a backslash, which escapes its closing quote: "
                 "the mod fails to load. Remove the backslash, or turn on texts as typed.",
                 Effect{true, Mend::AsTyped});
  }
}

}  // namespace varnholt::detail
