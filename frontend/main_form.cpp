#include "frontend/main_form.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <variant>

#include "engine/changelog_to_menu.h"
#include "engine/game_view.h"
#include "engine/menu_check.h"
#include "engine/menu_to_changelog.h"
#include "engine/mod_files.h"
#include "engine/screen_fit.h"
#include "engine/text_model.h"
#include "frontend/large_pages.h"
#include "frontend/try_in_game.h"
#include "markdown/markdown_changelog.h"
#include "mod/mod_archive.h"
#include "mod/whole_file.h"

namespace varnholt::gui {

namespace {

using Values = std::map<std::string, std::string>;
// The box's text, shared by what holds it, for it may be many megabytes.
using Text = std::shared_ptr<const std::string>;

const std::string& valueOf(const Values& values, std::string_view key) {
  static const std::string none;
  const auto found = values.find(std::string(key));
  return found == values.end() ? none : found->second;
}

// Takes the box's text out of `values`.
Text takeContent(Values& values) {
  const auto found = values.find(std::string(kContentKey));
  if (found == values.end()) return std::make_shared<const std::string>();
  Text content = std::make_shared<const std::string>(std::move(found->second));
  values.erase(found);
  return content;
}

bool sameText(const Text& a, const Text& b) { return a == b || *a == *b; }

ConversionSettings settingsOf(const Values& values) {
  ConversionSettings settings;
  settings.versionName = valueOf(values, kVersionKey);
  settings.cvar = valueOf(values, kCvarKey);
  settings.prefix1 = valueOf(values, kPrefix1Key);
  settings.prefix2 = valueOf(values, kPrefix2Key);
  settings.safeIdentifiers = valueOf(values, kSafeKey) == "1";
  settings.asTyped = valueOf(values, kTypedKey) == "1";
  if (valueOf(values, kWrapKey) == "1") settings.wrapToScreens = true;
  // The engine and screen chosen; a single one is what the game views show.
  const std::string& engine = valueOf(values, kEngineKey);
  for (const EngineProfile& profile : engineProfiles()) {
    if (profile.name == engine) settings.engines = EngineSet(profile.engine);
  }
  if (engine == kAllEngines) settings.engines = EngineSet::all();
  if (const auto screen = parseScreenList(valueOf(values, kScreenKey))) settings.screens = *screen;
  return settings;
}

// The Engine choice's options: each engine, then all of them.
std::vector<std::string> engineOptions() {
  std::vector<std::string> options;
  for (const EngineProfile& profile : engineProfiles()) options.emplace_back(profile.name);
  options.emplace_back(kAllEngines);
  return options;
}

// The Screen choice's options: the usual screens together, then each.
std::vector<std::string> screenOptions() {
  std::vector<std::string> options{std::string(kUsualScreens)};
  for (const GameScreen& screen : defaultScreens()) options.push_back(screen.label());
  return options;
}

// The values of the untouched form.
Values initialValues(const WindowLayout& layout) {
  Values values;
  for (const Row& row : layout.rows) {
    for (const Element& element : row) {
      if (const auto* field = std::get_if<InputField>(&element)) {
        values[field->key] = field->initialText;
      } else if (const auto* box = std::get_if<TextBox>(&element)) {
        values[box->key] = box->initialText;
      } else if (const auto* check = std::get_if<CheckBox>(&element)) {
        values[check->key].assign(1, check->checked ? '1' : '0');
      } else if (const auto* choice = std::get_if<Choice>(&element)) {
        values[choice->key] = choice->initial;
      }
    }
  }
  return values;
}

// The changelog the box gives the way to a menu: its text, or what its
// Markdown turns into, with each line's Markdown line and what it left out.
struct ForwardInput {
  Text changelog;
  std::optional<markdown::ChangelogFromMarkdown> markdown;
  std::string_view text() const {
    return markdown ? std::string_view(markdown->changelog) : std::string_view(*changelog);
  }
};

ForwardInput forwardInput(const Values& values, const Text& content) {
  ForwardInput input;
  if (valueOf(values, kInputKey) == kInputMarkdown) {
    input.markdown = markdown::changelogFromMarkdown(*content);
  } else {
    input.changelog = content;
  }
  return input;
}

// The changelog alone: the box's own text, or its Markdown's.
Text forwardChangelog(const Values& values, const Text& content) {
  ForwardInput input = forwardInput(values, content);
  return input.markdown ? std::make_shared<const std::string>(std::move(input.markdown->changelog))
                        : input.changelog;
}

// The lines of `text`, in storage made ready for them at once.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  reserveRoomy(lines, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  appendContentLines(text, lines);
  return lines;
}

// The MENUDEF of `lines`, in one block of memory of its exact size: the
// conversion runs once to count the bytes (a small part of the cost of
// keeping them), and once to write them.
std::string menudefOf(const ConversionSettings& settings, std::span<const std::string_view> lines) {
  std::size_t bytes = 0;
  streamChangelogToMenu(settings, lines, [&](std::string_view piece) { bytes += piece.size(); });
  std::string menu = roomyString(bytes);
  streamChangelogToMenu(settings, lines, [&](std::string_view piece) { menu += piece; });
  return menu;
}

// The button that turns on the option mending a problem; empty for none.
std::string mendAction(Mend mend) {
  switch (mend) {
    case Mend::SafeIdentifiers:
      return std::string(kTurnOnSafe);
    case Mend::AsTyped:
      return std::string(kTurnOnTyped);
    case Mend::None:
      break;
  }
  return {};
}

// The row of `problem` as the list shows it, worded as the converter prints
// it ("line N: " and the message), with its mend's button.
ProblemRow problemRow(const MenuProblem& problem) {
  return {problem.line,
          problem.line == 0 ? problem.message
                            : "line " + std::to_string(problem.line) + ": " + problem.message,
          mendAction(problem.mend)};
}

// The rows of `problems` as the list shows them.
std::vector<ProblemRow> problemRows(const std::vector<MenuProblem>& problems) {
  std::vector<ProblemRow> rows;
  rows.reserve(problems.size());
  for (const MenuProblem& problem : problems) rows.push_back(problemRow(problem));
  return rows;
}

// What the form shows of the box: the problems of the current direction
// (for Markdown, named by its own lines), and the menu the box gives as the
// first chosen engine draws it on the first chosen screen, each row naming
// its line of the box; the way back shows the changelog it gives.
Refresh refreshOf(const Values& values, const Text& content, bool windowType) {
  const ConversionSettings settings = settingsOf(values);
  Refresh refresh;
  GameFrame& frame = refresh.game;
  for (const EngineProfile& engine : engineProfiles()) {
    if (settings.engines.has(engine.engine)) {
      frame.engine = engine.engine;
      break;
    }
  }
  frame.screen = settings.screens.empty() ? defaultScreens().front() : settings.screens.front();
  frame.iwadFont = settings.iwadFont;
  if (!windowType) {
    const auto lines = linesOf(*content);
    refresh.problems = problemRows(findChangelogProblems(settings, lines));
    const std::string back = menuToChangelog(settings, lines);
    ConversionSettings plain = settings;
    plain.wrapToScreens = false;
    frame.rows = gameMenu(plain, splitContentLines(back), frame.engine);
    for (GameRow& row : frame.rows) row.line = 0;  // the box holds value lists, not these lines
    return refresh;
  }
  const ForwardInput input = forwardInput(values, content);
  const auto lines = linesOf(input.text());
  std::vector<MenuProblem> problems = findMenuProblems(settings, lines);
  // The preview's engine is one of the chosen: the rows take its problems.
  frame.rows = gameMenu(settings, lines, frame.engine, problems);
  if (input.markdown) {
    for (MenuProblem& problem : problems) {
      markdown::toMarkdownLine(problem, input.markdown->sourceLines);
    }
    problems.insert(problems.end(), input.markdown->problems.begin(),
                    input.markdown->problems.end());
    for (GameRow& row : frame.rows) {
      if (row.line > 0 && row.line <= input.markdown->sourceLines.size()) {
        row.line = input.markdown->sourceLines[row.line - 1];
      }
    }
  }
  refresh.problems = problemRows(problems);
  return refresh;
}

// The problems that stop the chosen engines at start on the changelog the
// box gives, each naming its line of the box (none after a swap, where the
// box holds value lists, not the changelog's lines).
std::vector<MenuProblem> stoppingProblems(const Values& values, const Text& content,
                                          bool windowType) {
  const ConversionSettings settings = settingsOf(values);
  std::vector<MenuProblem> stops;
  if (!windowType) {
    const std::string changelog = menuToChangelog(settings, linesOf(*content));
    for (MenuProblem& problem : findMenuProblems(settings, linesOf(changelog))) {
      if (!problem.stopsGame) continue;
      problem.line = 0;
      stops.push_back(std::move(problem));
    }
    return stops;
  }
  const ForwardInput input = forwardInput(values, content);
  for (MenuProblem& problem : findMenuProblems(settings, linesOf(input.text()))) {
    if (!problem.stopsGame) continue;
    if (input.markdown) markdown::toMarkdownLine(problem, input.markdown->sourceLines);
    stops.push_back(std::move(problem));
  }
  return stops;
}

// The form's choices kept between sessions: the engine, the screen, the
// input, the three options and the mod; not the changelog, nor the four
// text fields, which start from their initial values every time.
constexpr std::string_view kKeptKeys[] = {kEngineKey, kScreenKey, kInputKey, kSafeKey,
                                          kTypedKey,  kWrapKey,   kModKey};

// `text` with a capital, as a message begins.
std::string capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// `text` with a capital and a full stop, as a message says it.
std::string sentence(std::string text) {
  text = capitalised(std::move(text));
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

// Writes `text` to `path` whole, or leaves the file as it was and says why in
// `error`.
bool writeWhole(const std::string& path, const std::string& text, std::string& error) {
  error = mod::writeWholeFile(path, text);
  if (error.empty()) return true;
  error = capitalised(std::move(error)) + "; the file is left as it was.";
  return false;
}

// The file's text; or no value, with `error` saying why it cannot go into
// the box.
std::optional<std::string> readChangelog(const std::string& path, std::string& error) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    // Room for the file as it is now and a little more, so that one read
    // meets its end; a file that grew, or no regular file, reads on.
    std::error_code unknown;
    const auto size = std::filesystem::file_size(path, unknown);
    constexpr std::size_t kBlock = 1 << 16;
    text = roomyString((unknown ? 0 : static_cast<std::size_t>(size)) + kBlock);
    std::size_t got = 0;
    for (;;) {
      if (got == text.size()) text.resize(std::max(text.capacity(), got + kBlock));
      in.read(text.data() + got, static_cast<std::streamsize>(text.size() - got));
      got += static_cast<std::size_t>(in.gcount());
      if (!in) break;
    }
    text.resize(got);
  }
  if (!in.is_open() || in.bad()) {
    error =
        "Cannot read " + path + ": " + (errno != 0 ? std::strerror(errno) : "read failed") + ".";
    return std::nullopt;
  }
  if (const auto offset = firstInvalidUtf8(text)) {
    error = path + " is not valid UTF-8 (byte offset " + std::to_string(*offset) +
            "); the changelog is left as it was.";
    return std::nullopt;
  }
  return text;
}

// The CVARINFO line and the link, as one text to copy from.
std::string cvarinfoAndLink(const ConversionSettings& settings) {
  std::string text = "// CVARINFO\n";
  if (const auto refusal = cvarinfoRefusal(settings)) {
    text += "// " + *refusal + "\n";
  } else {
    text += cvarinfoDefinition(settings);
  }
  if (const EngineSet without = enginesWithoutMenuLink(settings); without.empty()) {
    text += "\n// MENUDEF, after the changelog menu\n";
    text += menuLink(settings, kDefaultLinkMenu);
  } else {
    text += "\n// No menu link: AddOptionMenu stops " + describeEngines(without) +
            " at start; the key below opens the changelog there\n";
  }
  text += "\n// KEYCONF, a key that opens the changelog (Customize Controls)\n";
  const std::string label = defaultKeyLabel(settings);
  if (const auto refusal = keyconfRefusal(settings, label)) {
    text += "// " + *refusal + "\n";
  } else {
    text += keyconfDefinition(settings, label);
  }
  return text;
}

}  // namespace

WindowLayout mainFormLayout() {
  const ConversionSettings initial;
  const auto key = [](std::string_view k) { return std::string(k); };
  return WindowLayout{
      std::string(kFormTitle),
      {
          {Label{"Version Name"}, InputField{key(kVersionKey), initial.versionName, {}}},
          {Label{"Dummy CVAR"}, InputField{key(kCvarKey), initial.cvar, {}}},
          {Label{"Section Prefix"}, InputField{key(kPrefix1Key), initial.prefix1, 12}},
          {Label{"Subsection Prefix"}, InputField{key(kPrefix2Key), initial.prefix2, 12}},
          {Label{"Mod"}, InputField{key(kModKey), "", {}}, Button{std::string(kChooseMod), ""}},
          {CheckBox{key(kSafeKey), "Safe identifiers", false},
           CheckBox{key(kTypedKey), "Show texts as typed", false},
           CheckBox{key(kWrapKey), "Wrap long lines", false}, Label{"Input"},
           Choice{key(kInputKey),
                  {std::string(kInputChangelog), std::string(kInputMarkdown)},
                  std::string(kInputChangelog)}},
          {Label{"Engine"}, Choice{key(kEngineKey), engineOptions(), engineOptions().front()},
           Label{"Screen"}, Choice{key(kScreenKey), screenOptions(), screenOptions().front()}},
          {TextBox{key(kContentKey), std::string(forwardSample), 62, 7, "Changelog"},
           GamePreview{key(kPreviewKey), "Game preview"}},
          {ProblemList{key(kProblemsKey), 4, "Problems"}},
          {Button{std::string(kSubmit), "Ctrl+Return"}, Button{std::string(kTry), "F5"},
           Button{std::string(kCancel), "Esc"}, Button{std::string(kSwap), ""},
           Button{std::string(kOpen), "Ctrl+O"}, Button{std::string(kSave), "Ctrl+S"},
           Button{std::string(kSaveAs), "Ctrl+Shift+S"}},
      }};
}

int runMainForm(Toolkit& toolkit, const std::optional<std::string>& file) {
  toolkit.chooseTheme();
  const WindowLayout layout = mainFormLayout();
  // The run's outcome: 0 while the form is open, -1 once it was closed or
  // cancelled, 1 once it was submitted.
  int cancel = 0;
  // The direction: true converts a changelog to a menu, false value lists
  // back to a changelog.
  bool windowType = true;
  const auto window = toolkit.openWindow(layout);
  const std::string contentKey(kContentKey);
  const std::string problemsKey(kProblemsKey);

  // The fields' values, and the box's text apart from them.
  Values values = initialValues(layout);
  Text content = takeContent(values);
  // The choices of the last session, where they are still among the form's.
  {
    const Values kept = toolkit.keptChoices();
    for (const Row& row : layout.rows) {
      for (const Element& element : row) {
        std::string key;
        bool fits = false;
        if (const auto* choice = std::get_if<Choice>(&element)) {
          key = choice->key;
          const auto found = kept.find(key);
          fits = found != kept.end() && std::find(choice->options.begin(), choice->options.end(),
                                                  found->second) != choice->options.end();
        } else if (const auto* check = std::get_if<CheckBox>(&element)) {
          key = check->key;
          const auto found = kept.find(key);
          fits = found != kept.end() && (found->second == "0" || found->second == "1");
        } else if (const auto* field = std::get_if<InputField>(&element)) {
          key = field->key;
          fits = key == kModKey && kept.count(key) != 0;
        }
        if (!fits ||
            std::find(std::begin(kKeptKeys), std::end(kKeptKeys), key) == std::end(kKeptKeys)) {
          continue;
        }
        const std::string& value = kept.at(key);
        if (std::holds_alternative<InputField>(element)) {
          window->setText(key, value);
        } else {
          window->choose(key, value);
        }
        values[key] = value;
      }
    }
  }
  // What the program last put into the box: closing asks first when the box
  // holds anything else.
  Text lastSet = std::make_shared<const std::string>(window->text(contentKey));
  std::size_t cursorLine = 1;  // the box's line under its cursor, which the preview marks
  // The script error the engine of the last try stopped on, listed first.
  std::optional<ProblemRow> gameStopped;
  const auto refresh = [&] {
    window->refreshBeside(problemsKey, contentKey, std::string(kPreviewKey),
                          [values, content, windowType, gameStopped] {
                            Refresh refresh = refreshOf(values, content, windowType);
                            if (gameStopped) {
                              refresh.problems.insert(refresh.problems.begin(), *gameStopped);
                            }
                            return refresh;
                          });
  };
  const auto put = [&](Text text) {
    window->setText(contentKey, *text);
    content = lastSet = std::move(text);
    refresh();
  };
  // The file the box's changelog came from or was last saved to, and its
  // text as it is there: the window's title names it and marks changes.
  std::optional<std::string> document;
  Text documentText = content;
  const auto changed = [&] { return !sameText(content, documentText); };
  const auto retitle = [&] {
    if (!document) return;
    const std::string name = std::filesystem::path(*document).filename().string();
    window->setTitle(name + (changed() ? " *" : "") + " - " + std::string(kFormTitle));
  };
  // Writes the box to `path` whole, or says why not.
  const auto saveTo = [&](const std::string& path) {
    std::string error;
    if (!writeWhole(path, *content, error)) {
      toolkit.showMessage("Cannot save the changelog", error);
      return false;
    }
    document = path;
    documentText = content;
    retitle();
    return true;
  };
  const auto saveAs = [&] {
    const auto path = toolkit.chooseFileToSave("Save the changelog");
    return path && saveTo(*path);
  };
  const auto save = [&] { return document ? saveTo(*document) : saveAs(); };
  // Whether the user lets the changes go (saved first when asked).
  const auto mayLeave = [&] {
    if (!document || !changed()) return true;
    const std::string name = std::filesystem::path(*document).filename().string();
    const std::string answer =
        toolkit.ask({"Save the changes to " + name + "?",
                     "The changelog in the box differs from " + *document + ".",
                     {std::string(kSave), std::string(kDontSave), std::string(kCancelLeaving)},
                     std::string(kSave)});
    if (answer == kSave) return save();
    return answer == kDontSave;
  };
  const auto load = [&](const std::string& path) {
    std::string error;
    if (auto text = readChangelog(path, error)) {
      document = path;
      // A Markdown file sets the Input choice, any other file clears it.
      const std::string input(markdown::isMarkdownPath(path) ? kInputMarkdown : kInputChangelog);
      window->choose(std::string(kInputKey), input);
      values[std::string(kInputKey)] = input;
      documentText = std::make_shared<const std::string>(std::move(*text));
      put(documentText);
      retitle();
    } else {
      toolkit.showMessage("Cannot open the file", error);
    }
  };
  // The folders of the tries whose games have not ended; they go with the
  // form at the latest.
  struct TryFolders {
    std::vector<std::string> folders;
    ~TryFolders() {
      for (const std::string& folder : folders) removeTryFolder(folder);
    }
  } tries;
  // The engine's program for each Engine choice, once the user has shown
  // where it is.
  std::map<std::string, std::string> programs;
  // Turns on the options that `action` names, as the user would.
  const auto turnOn = [&](std::string_view action) {
    const bool safe = action == kTurnOnSafe || action == kTurnOnBoth;
    const bool typed = action == kTurnOnTyped || action == kTurnOnBoth;
    for (const auto& [on, key] : {std::pair{safe, kSafeKey}, std::pair{typed, kTypedKey}}) {
      if (!on) continue;
      window->choose(std::string(key), "1");
      values[std::string(key)] = "1";
    }
    refresh();
  };
  // Before a try that the problems say stops the engine at start: whether
  // to mend it first, try it as it is, or not try. Returns whether to try,
  // and the problem the engine will likely stop on.
  const auto mayTry = [&](std::optional<ProblemRow>& likely) {
    for (;;) {
      const std::vector<MenuProblem> stops = stoppingProblems(values, content, windowType);
      likely.reset();
      if (stops.empty()) return true;
      likely = problemRow(stops.front());
      bool safe = false;
      bool typed = false;
      std::string listed;
      for (const MenuProblem& stop : stops) {
        safe = safe || stop.mend == Mend::SafeIdentifiers;
        typed = typed || stop.mend == Mend::AsTyped;
        if (listed.size() < 2000) listed += "\n\n" + sentence(problemRow(stop).text);
      }
      const std::string& engine = valueOf(values, kEngineKey);
      const std::string who = engine == kAllEngines ? "The chosen engines stop" : engine + " stops";
      std::string mend = safe && typed ? std::string(kTurnOnBoth)
                         : safe        ? std::string(kTurnOnSafe)
                         : typed       ? std::string(kTurnOnTyped)
                                       : std::string();
      std::string text = who + " at start with a script error on this changelog, and the game " +
                         "does not load it:" + listed;
      std::vector<std::string> buttons;
      if (!mend.empty()) {
        const bool all = std::all_of(stops.begin(), stops.end(), [](const MenuProblem& stop) {
          return stop.mend != Mend::None;
        });
        text += "\n\n" + mend + " mends " +
                (!all                ? "what it can"
                 : stops.size() == 1 ? "it"
                                     : "them") +
                ".";
        buttons.push_back(mend);
      }
      buttons.emplace_back(kTryAsItIs);
      buttons.emplace_back(kCancel);
      const std::string answer = toolkit.ask(
          {std::string(kWillStopTitle), text, buttons, mend.empty() ? std::string(kCancel) : mend});
      if (answer == kTryAsItIs) return true;
      if (answer != mend || mend.empty()) return false;
      turnOn(mend);
    }
  };
  // The problem each try's engine will likely stop on, by the try's folder.
  std::map<std::string, std::optional<ProblemRow>> likelyStops;
  const auto tryInGame = [&] {
    std::optional<ProblemRow> likely;
    if (!mayTry(likely)) return;
    const ConversionSettings settings = settingsOf(values);
    // The changelog the box gives: its own, its Markdown's, or that of its
    // value lists.
    const Text changelog =
        windowType
            ? forwardChangelog(values, content)
            : std::make_shared<const std::string>(menuToChangelog(settings, linesOf(*content)));
    const mod::ChangelogFiles files = mod::changelogFiles(settings, linesOf(*changelog));
    if (!files.error.empty()) {
      toolkit.showMessage("Cannot try the changelog", sentence(files.error));
      return;
    }
    std::string modPath = valueOf(values, kModKey);
    std::error_code unknown;
    if (!modPath.empty() && !std::filesystem::exists(modPath, unknown)) {
      toolkit.showMessage("Cannot try the changelog", "There is no mod at " + modPath + ".");
      return;
    }
    // Whole, the mod's path starts with a slash: the engine never takes it
    // for one of its options, as it would a name starting with - or +.
    if (!modPath.empty()) modPath = std::filesystem::absolute(modPath, unknown).string();
    const std::string& choice = valueOf(values, kEngineKey);
    std::optional<std::string> program;
    if (const auto known = programs.find(choice); known != programs.end()) program = known->second;
    if (!program) {
      const char* path = std::getenv("PATH");
      program = findProgram(enginePrograms(settings.engines), path != nullptr ? path : "");
    }
    if (!program) {
      program = toolkit.chooseFileToOpen("Where is the program of " + choice + "?");
      if (!program) return;
      programs[choice] = *program;
    }
    std::string error;
    const auto folder = makeTryFolder(error);
    if (!folder) {
      toolkit.showMessage("Cannot try the changelog", sentence(error));
      return;
    }
    const std::string pk3 = *folder + "/changelog.pk3";
    // The game's window at the chosen screen's size, where the engine takes
    // one for this run alone.
    std::optional<GameScreen> screen;
    const auto engine = engineOfProgram(*program);
    if (engine && takesSizeForOneRun(*engine) && valueOf(values, kScreenKey) != kUsualScreens &&
        settings.screens.size() == 1) {
      screen = settings.screens.front();
    }
    error = mod::writeChangelogPk3(pk3, files.files).error;
    if (error.empty()) {
      error = window->startProgram(
          {*program, gameArguments(modPath, pk3, settings.versionName, screen), *folder});
    }
    if (!error.empty()) {
      removeTryFolder(*folder);
      toolkit.showMessage("Cannot try the changelog", sentence(error));
      return;
    }
    tries.folders.push_back(*folder);
    likelyStops[*folder] = likely;
    if (gameStopped) {
      gameStopped.reset();
      refresh();
    }
  };
  // A game of a try has ended: its folder goes, and a script error it
  // stopped on at start is listed.
  const auto gameEnded = [&](const Event& event) {
    const auto found = std::find(tries.folders.begin(), tries.folders.end(), event.path);
    if (found == tries.folders.end()) return;
    tries.folders.erase(found);
    removeTryFolder(event.path);
    const std::optional<ProblemRow> likely = likelyStops[event.path];
    likelyStops.erase(event.path);
    if (auto stopped = stoppedAtStart({event.seconds, event.status, event.output, event.errors},
                                      event.path, likely)) {
      gameStopped = std::move(*stopped);
      refresh();
    }
  };

  if (file) {
    load(*file);
  } else {
    refresh();
  }

  while (cancel == 0) {
    Event event = window->read();
    values = std::move(event.values);
    if (values.count(contentKey) != 0) {
      Text now = takeContent(values);
      // The same text as before is kept as it was shared.
      if (!sameText(now, content)) content = std::move(now);
    }
    const bool wantsToEnd =
        event.closed() || (event.kind == Event::Kind::Button && event.button == kCancel);
    if (wantsToEnd) {
      if (document) {
        if (!mayLeave()) continue;
        cancel = -1;
        window->close();
        continue;
      }
      const bool keep = !sameText(content, lastSet) &&
                        toolkit.ask({std::string(kDiscardTitle),
                                     "The changelog has changes that are not saved anywhere.",
                                     {std::string(kDiscard), std::string(kKeepEditing)},
                                     std::string(kKeepEditing)}) != kDiscard;
      if (keep) continue;
      cancel = -1;
      window->close();
    } else if (event.kind == Event::Kind::Edited) {
      refresh();
      retitle();
    } else if (event.kind == Event::Kind::ProblemChosen) {
      window->goToLine(contentKey, event.line);
    } else if (event.kind == Event::Kind::CursorMoved) {
      cursorLine = event.line;
      window->markGameLine(std::string(kPreviewKey), cursorLine);
    } else if (event.kind == Event::Kind::FileDropped) {
      load(event.path);
    } else if (event.kind == Event::Kind::ProgramEnded) {
      gameEnded(event);
    } else if (event.kind != Event::Kind::Button) {
      continue;
    } else if (event.button == kSubmit) {
      if (!mayLeave()) continue;
      cancel = 1;
      window->close();
    } else if (event.button == kSave) {
      save();
    } else if (event.button == kSaveAs) {
      saveAs();
    } else if (event.button == kSwap) {
      windowType = !windowType;
      put(std::make_shared<const std::string>(windowType ? forwardSample : reverseSample));
    } else if (event.button == kOpen) {
      if (const auto path = toolkit.chooseFileToOpen("Open a changelog")) load(*path);
    } else if (event.button == kTry) {
      tryInGame();
    } else if (event.button == kTurnOnSafe || event.button == kTurnOnTyped) {
      // A problem row's mend; the row of a stopped try goes with its cause.
      if (gameStopped && gameStopped->action == event.button) gameStopped.reset();
      turnOn(event.button);
    } else if (event.button == kChooseMod) {
      if (const auto path = toolkit.chooseMod("Choose your mod")) {
        window->setText(std::string(kModKey), *path);
        values[std::string(kModKey)] = *path;
      }
    }
  }
  {
    Values kept;
    for (const std::string_view key : kKeptKeys) kept[std::string(key)] = valueOf(values, key);
    toolkit.keepChoices(kept);
  }
  if (cancel == -1) return 0;

  const ConversionSettings settings = settingsOf(values);
  // The changelog the box gives (its Markdown's, for Markdown), its lines,
  // and the result of the one conversion; only the tab in sight is made
  // now, the game's view when it is first shown.
  ResultView view{std::string(kResultTitle), kResultWidthCells, {}, std::nullopt, {}};
  if (windowType) {
    const Text changelog = forwardChangelog(values, content);
    view.tabs.push_back({"MENUDEF", menudefOf(settings, linesOf(*changelog))});
    view.tabs.push_back({"CVARINFO and link", cvarinfoAndLink(settings)});
    // The game tab opens on the form's engine and screen, the first chosen.
    GameTab game{"In the game", {}, settings.screens, settings.iwadFont, {}};
    for (const EngineProfile& engine : engineProfiles()) {
      if (settings.engines.has(engine.engine)) game.engines.push_back(engine.engine);
    }
    for (const EngineProfile& engine : engineProfiles()) {
      if (!settings.engines.has(engine.engine)) game.engines.push_back(engine.engine);
    }
    for (const GameScreen& screen : defaultScreens()) {
      if (std::find(game.screens.begin(), game.screens.end(), screen) == game.screens.end()) {
        game.screens.push_back(screen);
      }
    }
    game.rowsFor = [settings, changelog](Engine engine) {
      return gameMenu(settings, linesOf(*changelog), engine);
    };
    view.game = std::move(game);
    view.saveIntoMod = [settings, changelog](const std::string& path) {
      const mod::ChangelogFiles files = mod::changelogFiles(settings, linesOf(*changelog));
      if (!files.error.empty()) return ModSaved{files.error, {}};
      mod::Outcome outcome = mod::writeIntoMod(path, files.files, settings, false);
      ModSaved saved{std::move(outcome.error), {}};
      for (MenuProblem& problem : outcome.problems)
        saved.warnings.push_back(std::move(problem.message));
      return saved;
    };
  } else {
    view.tabs.push_back({"Changelog", menuToChangelog(settings, linesOf(*content))});
  }
  toolkit.showResult(std::move(view));
  return 0;
}

}  // namespace varnholt::gui
