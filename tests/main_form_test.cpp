// The form's decisions, driven through a scripted stand-in for the toolkit:
// events go in, and what the program showed and converted comes out.
#include "frontend/main_form.h"
#include "frontend/try_in_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "mod/mod_archive.h"
#include "tests/converter_support.h"
#include "tests/test_support.h"

namespace varnholt::gui {
namespace {

// One user action: edits to fields, checkboxes or the text box, then a
// button, or, with no button, closing the window; or another kind of event.
struct Step {
  std::map<std::string, std::string> edits;
  std::optional<std::string> button;
  std::optional<Event::Kind> kind = std::nullopt;  // by default a button, or closing without one
  std::size_t line = 0;
  std::string path = {};
  std::string output = {};  // a program's, for ProgramEnded
  double seconds = 0;
  int status = 0;
  std::string errors = {};  // what of `output` went to the error output
};

class ScriptedToolkit : public Toolkit {
 public:
  explicit ScriptedToolkit(std::vector<Step> script, std::vector<std::string> answers = {})
      : script_(script.begin(), script.end()), answers_(answers.begin(), answers.end()) {}

  void chooseTheme() override { calls.push_back("theme"); }

  std::unique_ptr<Window> openWindow(const WindowLayout& layout) override {
    calls.push_back("open " + layout.title);
    layouts.push_back(layout);
    for (const Row& row : layout.rows) {
      for (const Element& element : row) {
        if (const auto* field = std::get_if<InputField>(&element))
          values[field->key] = field->initialText;
        if (const auto* box = std::get_if<TextBox>(&element)) values[box->key] = box->initialText;
        if (const auto* check = std::get_if<CheckBox>(&element))
          values[check->key].assign(1, check->checked ? '1' : '0');
        if (const auto* choice = std::get_if<Choice>(&element))
          values[choice->key] = choice->initial;
      }
    }
    return std::make_unique<ScriptedWindow>(*this);
  }

  std::optional<std::string> chooseFileToSave(const std::string&) override {
    calls.push_back("choose file to save");
    if (filesToSave.empty()) return std::nullopt;
    std::string path = filesToSave.front();
    filesToSave.pop_front();
    return path;
  }

  std::optional<std::string> chooseFileToOpen(const std::string&) override {
    calls.push_back("choose file");
    if (filesToOpen.empty()) return std::nullopt;
    std::string path = filesToOpen.front();
    filesToOpen.pop_front();
    return path;
  }

  std::optional<std::string> chooseMod(const std::string&) override {
    calls.push_back("choose mod");
    if (modsToChoose.empty()) return std::nullopt;
    std::string path = modsToChoose.front();
    modsToChoose.pop_front();
    return path;
  }

  std::string ask(const Question& question) override {
    calls.push_back("ask " + question.title);
    questions.push_back(question);
    // Once the script has run out the test is over, and so is the form.
    if (answers_.empty()) {
      if (!script_.empty()) return question.defaultButton;
      const bool discards = std::find(question.buttons.begin(), question.buttons.end(),
                                      std::string(kDiscard)) != question.buttons.end();
      return std::string(discards ? kDiscard : kDontSave);
    }
    std::string answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  void showMessage(const std::string& title, const std::string& text) override {
    calls.push_back("message " + title);
    messages.push_back(text);
  }

  void showResult(ResultView view) override {
    calls.push_back("result " + view.title + " " + std::to_string(view.widthCells));
    views.push_back(view);
    results.push_back(view.tabs.empty() ? std::string() : view.tabs.front().text);
  }

  std::map<std::string, std::string> keptChoices() override { return kept; }
  void keepChoices(const std::map<std::string, std::string>& choices) override {
    kept = choices;
    ++keeps;
  }

  std::vector<std::string> calls;
  std::vector<WindowLayout> layouts;
  std::vector<std::string> results;  // each result's first tab
  std::vector<ResultView> views;
  std::vector<Question> questions;
  std::vector<std::string> messages;
  std::deque<std::string> filesToOpen;
  std::deque<std::string> filesToSave;
  std::deque<std::string> modsToChoose;
  std::vector<ProgramStart> started;             // what startProgram was asked to start
  std::map<std::string, std::string> filesRead;  // by path, as they were at the start
  std::string startError;                        // what startProgram answers
  // The output a game's end reports, made from the folder of its try.
  std::function<std::string(const std::string& folder)> outputFor;
  std::vector<std::string> titles;
  GameFrame frame;                       // the game preview as last drawn
  std::vector<std::size_t> markedLines;  // the preview's marked line, each time
  std::map<std::string, std::string> values;
  std::vector<ProblemRow> problems;  // as last shown
  std::vector<std::size_t> linesGoneTo;
  std::map<std::string, std::string> kept;  // the choices kept between sessions
  int keeps = 0;

 private:
  class ScriptedWindow : public Window {
   public:
    explicit ScriptedWindow(ScriptedToolkit& owner) : owner_(owner) {}

    Event read() override {
      owner_.calls.push_back("read");
      Event event;
      event.values = owner_.values;
      if (closed_ || owner_.script_.empty()) return event;
      Step step = owner_.script_.front();
      owner_.script_.pop_front();
      for (auto& [key, text] : step.edits) owner_.values[key] = text;
      event.values = owner_.values;
      event.kind =
          step.kind.value_or(step.button ? Event::Kind::Button : Event::Kind::CloseRequested);
      event.button = step.button.value_or("");
      event.line = step.line;
      event.path = step.path;
      event.output = step.output;
      event.errors = step.errors;
      event.seconds = step.seconds;
      event.status = step.status;
      // A game's end names the folder of the last try unless told otherwise.
      if (event.kind == Event::Kind::ProgramEnded && event.path.empty() &&
          !owner_.started.empty()) {
        event.path = owner_.started.back().folder;
      }
      if (event.kind == Event::Kind::ProgramEnded && owner_.outputFor) {
        event.output = owner_.outputFor(event.path);
      }
      return event;
    }

    void setText(const std::string& key, const std::string& text) override {
      owner_.calls.push_back("setText " + key);
      owner_.values[key] = text;
    }

    std::string text(const std::string& key) const override { return owner_.values[key]; }

    void choose(const std::string& key, const std::string& option) override {
      owner_.values[key] = option;
    }

    void setProblems(const std::string&, const std::string&,
                     const std::vector<ProblemRow>& rows) override {
      owner_.problems = rows;
    }

    void goToLine(const std::string&, std::size_t line) override {
      owner_.linesGoneTo.push_back(line);
    }

    void close() override {
      owner_.calls.push_back("close");
      closed_ = true;
    }

    void setTitle(const std::string& title) override { owner_.titles.push_back(title); }

    void showGame(const std::string&, GameFrame frame) override { owner_.frame = std::move(frame); }

    void markGameLine(const std::string&, std::size_t line) override {
      owner_.markedLines.push_back(line);
    }

    // Keeps the files it is given as an engine would have read them: the
    // form removes its folder once the game has ended.
    std::string startProgram(const ProgramStart& start) override {
      owner_.started.push_back(start);
      for (const std::string& argument : start.arguments) {
        if (std::filesystem::is_regular_file(argument)) {
          owner_.filesRead[argument] = test::fileBytes(argument);
        }
      }
      return owner_.startError;
    }

    void refreshBeside(const std::string& listKey, const std::string& boxKey,
                       const std::string& previewKey, std::function<Refresh()> work) override {
      Refresh refresh = work();
      setProblems(listKey, boxKey, refresh.problems);
      showGame(previewKey, std::move(refresh.game));
    }

   private:
    ScriptedToolkit& owner_;
    bool closed_ = false;
  };

  std::deque<Step> script_;
  std::deque<std::string> answers_;
};

const std::string kSubmitS(kSubmit), kCancelS(kCancel), kSwapS(kSwap);

std::ptrdiff_t lineCount(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n') + 1;
}

TEST(MainForm, SubmitUntouchedConvertsTheSample) {
  ScriptedToolkit toolkit({{{}, kSubmitS}});
  EXPECT_EQ(runMainForm(toolkit), 0);
  ASSERT_EQ(toolkit.results.size(), 1u);
  EXPECT_EQ(toolkit.results[0], test::testData("untouched_result.txt"));
  // The theme comes first; the form is closed before the result is shown.
  const std::vector<std::string> expected = {"theme", "open Varnholt v2", "read", "close",
                                             "result Converted Changelog 100"};
  EXPECT_EQ(toolkit.calls, expected);
}

// "Save into Mod..." writes the three files of the converted changelog into
// the mod the user picks, and passes on what went wrong.
TEST(MainForm, SavesIntoAMod) {
  ScriptedToolkit toolkit({{{}, kSubmitS}});
  runMainForm(toolkit);
  ASSERT_EQ(toolkit.views.size(), 1u);
  ASSERT_TRUE(toolkit.views[0].saveIntoMod);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("varnholt-form-save-into-mod-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const ModSaved saved = toolkit.views[0].saveIntoMod(folder.string());
  EXPECT_EQ(saved.error, "");
  EXPECT_TRUE(saved.warnings.empty());
  std::ifstream keyconf(folder / "keyconf.changelog");
  std::string first;
  std::getline(keyconf, first);
  EXPECT_EQ(first + "\n", mod::kOwnMark);
  EXPECT_TRUE(std::filesystem::exists(folder / "menudef.changelog"));
  EXPECT_TRUE(std::filesystem::exists(folder / "cvarinfo.changelog"));
  const ModSaved refused = toolkit.views[0].saveIntoMod((folder / "missing.pk3").string());
  EXPECT_TRUE(refused.error.starts_with("cannot read ")) << refused.error;
  std::filesystem::remove_all(folder);
}

TEST(MainForm, SwapThenSubmitGivesTheForwardSample) {
  ScriptedToolkit toolkit({{{}, kSwapS}, {{}, kSubmitS}});
  runMainForm(toolkit);
  ASSERT_EQ(toolkit.results.size(), 1u);
  EXPECT_EQ(toolkit.results[0], forwardSample);
}

TEST(MainForm, SwapTwiceRestoresTheSampleAndDirection) {
  ScriptedToolkit toolkit(
      {{{{std::string(kContentKey), "==Mine\n-typed"}}, kSwapS}, {{}, kSwapS}, {{}, kSubmitS}});
  runMainForm(toolkit);
  EXPECT_EQ(toolkit.values[std::string(kContentKey)], forwardSample);
  ASSERT_EQ(toolkit.results.size(), 1u);
  EXPECT_TRUE(toolkit.results[0].starts_with("OptionMenu \"v1aChangelog\""));
  EXPECT_EQ(lineCount(toolkit.results[0]), 20);
}

TEST(MainForm, SwapKeepsTheFields) {
  ScriptedToolkit toolkit(
      {{{{std::string(kVersionKey), "v9"}}, kSwapS},
       {{{std::string(kContentKey),
          "OptionValue v9A_0{0, \"\\cg==A\"}\nOptionValue v9A_1{0, \"\\cjv1a\"}"}},
        kSubmitS}});
  runMainForm(toolkit);
  ASSERT_EQ(toolkit.results.size(), 1u);
  EXPECT_EQ(toolkit.results[0], "==A\nv1a");
  EXPECT_EQ(toolkit.values[std::string(kVersionKey)], "v9");
}

TEST(MainForm, FieldsFillTheSettings) {
  ScriptedToolkit toolkit({{{{std::string(kVersionKey), ""},
                             {std::string(kCvarKey), "cv"},
                             {std::string(kPrefix1Key), "<"},
                             {std::string(kPrefix2Key), ">"},
                             {std::string(kContentKey), "==A\n-b\n"}},
                            kSubmitS}});
  runMainForm(toolkit);
  ASSERT_EQ(toolkit.results.size(), 1u);
  EXPECT_TRUE(
      toolkit.results[0].starts_with("OptionMenu \"Changelog\"\n{\n\tTitle \" Changelog\""));
  EXPECT_NE(toolkit.results[0].find("\tOption \"\", \"cv\", \"A_1\"\n"), std::string::npos);
  EXPECT_TRUE(
      toolkit.results[0].ends_with("OptionValue A_0{0, \"<==A\"}\nOptionValue A_1{0, \">-b\"}"));
}

TEST(MainForm, CancelOrCloseShowsNothing) {
  const std::vector<Step> scripts[] = {
      {{{}, kCancelS}},
      {{{}, std::nullopt}},
      {{{}, kSwapS}, {{}, kCancelS}},
      {{{}, "Something else"}, {{}, std::nullopt}},
  };
  for (const auto& script : scripts) {
    ScriptedToolkit toolkit(script);
    EXPECT_EQ(runMainForm(toolkit), 0);
    EXPECT_TRUE(toolkit.results.empty());
    EXPECT_EQ(toolkit.calls.back(), "close");
  }
}

TEST(MainForm, UnknownEventsAreIgnored) {
  ScriptedToolkit toolkit({{{}, "submit"}, {{}, ""}, {{}, kSubmitS}});
  runMainForm(toolkit);
  EXPECT_EQ(toolkit.results.size(), 1u);
  EXPECT_EQ(std::count(toolkit.calls.begin(), toolkit.calls.end(), "read"), 3);
}

// What the layout must guarantee, whatever its sizes: every input field
// follows the label that names it (the toolkit names the field after it),
// each field and the box has its own key, the box has a name for assistive
// technology, and every button sends an event the form handles, each once.
TEST(MainForm, LayoutNamesEveryFieldAndHandlesEveryButton) {
  const WindowLayout layout = mainFormLayout();
  std::vector<std::string> keys;
  std::vector<std::string> buttons;
  for (const Row& row : layout.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (const auto* field = std::get_if<InputField>(&row[i])) {
        keys.push_back(field->key);
        ASSERT_GT(i, 0u) << field->key;
        const auto* label = std::get_if<Label>(&row[i - 1]);
        ASSERT_NE(label, nullptr) << field->key;
        EXPECT_FALSE(label->text.empty()) << field->key;
      } else if (const auto* box = std::get_if<TextBox>(&row[i])) {
        keys.push_back(box->key);
        EXPECT_FALSE(box->accessibleName.empty());
      } else if (const auto* check = std::get_if<CheckBox>(&row[i])) {
        keys.push_back(check->key);
        EXPECT_FALSE(check->text.empty());
      } else if (const auto* choice = std::get_if<Choice>(&row[i])) {
        keys.push_back(choice->key);
        ASSERT_GT(i, 0u) << choice->key;
        EXPECT_NE(std::get_if<Label>(&row[i - 1]), nullptr) << choice->key << " has a label";
      } else if (const auto* list = std::get_if<ProblemList>(&row[i])) {
        keys.push_back(list->key);
        EXPECT_FALSE(list->accessibleName.empty());
      } else if (const auto* button = std::get_if<Button>(&row[i])) {
        buttons.push_back(button->text);
      }
    }
  }
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> expectedKeys = {
      std::string(kContentKey), std::string(kCvarKey),    std::string(kPrefix1Key),
      std::string(kPrefix2Key), std::string(kVersionKey), std::string(kSafeKey),
      std::string(kTypedKey),   std::string(kWrapKey),    std::string(kProblemsKey),
      std::string(kInputKey),   std::string(kEngineKey),  std::string(kScreenKey),
      std::string(kModKey)};
  std::sort(expectedKeys.begin(), expectedKeys.end());
  EXPECT_EQ(keys, expectedKeys);
  std::sort(buttons.begin(), buttons.end());
  std::vector<std::string> handled = {kCancelS,
                                      kSubmitS,
                                      kSwapS,
                                      std::string(kOpen),
                                      std::string(kSave),
                                      std::string(kSaveAs),
                                      std::string(kTry),
                                      std::string(kChooseMod)};
  std::sort(handled.begin(), handled.end());
  EXPECT_EQ(buttons, handled);
}

TEST(MainForm, SamplesConvertIntoEachOther) {
  EXPECT_EQ(std::string(forwardSample) + "\n", test::testData("sample_changelog.txt"));
  EXPECT_EQ(test::toChangelog(std::string(reverseSample)), forwardSample);
  const std::string menu = test::toMenu(std::string(forwardSample));
  EXPECT_EQ(test::valueListsOf(menu), reverseSample);
}

const std::string kContentS(kContentKey);

// A file in the test's temporary folder with the given bytes.
std::string fileWith(const std::string& name, const std::string& bytes) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(MainForm, ProblemsFollowEditsInTheCurrentDirection) {
  const Step edited{{{kContentS, "==New Maps\n-x"}}, std::nullopt, Event::Kind::Edited};
  ScriptedToolkit toolkit({edited});
  runMainForm(toolkit);
  ASSERT_EQ(toolkit.problems.size(), 1u);
  EXPECT_EQ(toolkit.problems[0].line, 1u);
  EXPECT_TRUE(toolkit.problems[0].text.starts_with("line 1: the section name \"New Maps\""))
      << toolkit.problems[0].text;

  // After a swap the list shows what the way back would lose.
  ScriptedToolkit back({{{}, kSwapS},
                        {{{kContentS, "OptionValue v1aA_1{0, \"\\cj-fixed v1a crash\"}"}},
                         std::nullopt,
                         Event::Kind::Edited}});
  runMainForm(back);
  ASSERT_EQ(back.problems.size(), 1u);
  EXPECT_TRUE(back.problems[0].text.starts_with("line 1: the text \"-fixed v1a crash\""));

  // Settings problems have no line; choosing a problem goes to its line.
  ScriptedToolkit settings({{{{std::string(kCvarKey), ""}}, std::nullopt, Event::Kind::Edited},
                            {{}, std::nullopt, Event::Kind::ProblemChosen, 3}});
  runMainForm(settings);
  ASSERT_FALSE(settings.problems.empty());
  EXPECT_EQ(settings.problems[0].line, 0u);
  EXPECT_TRUE(settings.problems[0].text.starts_with("the dummy console variable is empty"));
  EXPECT_EQ(settings.linesGoneTo, (std::vector<std::size_t>{3}));
}

TEST(MainForm, OptionsReachTheConversionAndTheResultHasItsTabs) {
  const std::string changelog = "==New Maps\n-the \"Hard\" skill";
  ScriptedToolkit toolkit(
      {{{{std::string(kSafeKey), "1"}, {std::string(kTypedKey), "1"}, {kContentS, changelog}},
        kSubmitS}});
  runMainForm(toolkit);
  ASSERT_EQ(toolkit.views.size(), 1u);
  const ResultView& view = toolkit.views[0];
  ASSERT_EQ(view.tabs.size(), 2u);
  EXPECT_EQ(view.tabs[0].name, "MENUDEF");
  EXPECT_TRUE(view.tabs[0].text.ends_with(
      "OptionValue v1aNew'20Maps_1{0, \"\\cj-the \\\"Hard\\\" skill\"}"))
      << view.tabs[0].text;
  EXPECT_EQ(view.tabs[1].name, "CVARINFO and link");
  EXPECT_NE(view.tabs[1].text.find("nosave int mod_menudef_changelog = 0;\n"), std::string::npos);
  EXPECT_NE(view.tabs[1].text.find("AddOptionMenu \"OptionsMenu\""), std::string::npos);
  ASSERT_TRUE(view.game.has_value());
  EXPECT_EQ(view.game->name, "In the game");
  EXPECT_EQ(view.game->rowsFor(Engine::GZDoom).size(), 3u + 2u + 2u);

  // The way back keeps the options too, and shows the changelog alone.
  ScriptedToolkit back({{{{std::string(kTypedKey), "1"}}, kSwapS},
                        {{{kContentS, "OptionValue v1aA_0{0, \"\\cg==A \\\"q\\\"\"}"}}, kSubmitS}});
  runMainForm(back);
  ASSERT_EQ(back.views.size(), 1u);
  ASSERT_EQ(back.views[0].tabs.size(), 1u);
  EXPECT_EQ(back.views[0].tabs[0].text, "==A \"q\"");
  EXPECT_FALSE(back.views[0].game.has_value());
}

// With Input Markdown the box's Markdown is converted, its problems name its
// own lines, and opening a .md file chooses Markdown by itself.
TEST(MainForm, ConvertsMarkdownChangelogs) {
  const std::string markdown = "# Changelog\n\n## News\n\n- Added `MAP01`\n- say \"hi\"\n";
  ScriptedToolkit toolkit(
      {{{{std::string(kInputKey), std::string(kInputMarkdown)}, {kContentS, markdown}},
        std::nullopt,
        Event::Kind::Edited},
       {{}, kSubmitS}});
  runMainForm(toolkit);
  ASSERT_FALSE(toolkit.problems.empty());
  EXPECT_EQ(toolkit.problems.front().line, 6u);  // the quote, on the Markdown's line 6
  ASSERT_EQ(toolkit.views.size(), 1u);
  ConversionSettings settings;
  EXPECT_EQ(toolkit.views[0].tabs[0].text,
            changelogToMenu(settings, splitContentLines("==News\n-Added MAP01\n-say \"hi\"")));

  const std::string path = std::filesystem::temp_directory_path() /
                           ("varnholt-form-" + std::to_string(getpid()) + "-CHANGELOG.md");
  std::ofstream(path, std::ios::binary) << markdown;
  ScriptedToolkit opened({{{}, kSubmitS}});
  runMainForm(opened, path);
  EXPECT_EQ(opened.values[std::string(kInputKey)], kInputMarkdown);
  EXPECT_EQ(opened.views.at(0).tabs[0].text, toolkit.views[0].tabs[0].text);
  std::filesystem::remove(path);
}

// The Engine and Screen choices feed the problems, the conversion's other
// pieces and the game tab, which opens on them; a swap keeps them.
TEST(MainForm, EngineAndScreenReachEverything) {
  const Step chosen{{{std::string(kEngineKey), "Zandronum"},
                     {std::string(kScreenKey), "1366x768"},
                     {std::string(kPrefix2Key), ""},
                     {kContentS, "==S\n$TEXT\n-caf\u00e9"}},
                    std::nullopt,
                    Event::Kind::Edited};
  ScriptedToolkit toolkit({chosen, {{}, kSwapS}, {{}, kSwapS}, {{}, kSubmitS}});
  runMainForm(toolkit);
  EXPECT_EQ(toolkit.values[std::string(kEngineKey)], "Zandronum");
  ASSERT_EQ(toolkit.views.size(), 1u);
  const ResultView& view = toolkit.views[0];
  EXPECT_NE(view.tabs[1].text.find("user noarchive int mod_menudef_changelog = 0;"),
            std::string::npos);
  EXPECT_EQ(view.tabs[1].text.find("AddOptionMenu \"OptionsMenu\""), std::string::npos);
  ASSERT_TRUE(view.game.has_value());
  EXPECT_EQ(view.game->engines.front(), Engine::Zandronum);
  EXPECT_EQ(view.game->screens.front(), (GameScreen{1366, 768}));

  ScriptedToolkit problems({chosen, {{}, kCancelS}}, {std::string(kDiscard)});
  runMainForm(problems);
  ASSERT_EQ(problems.problems.size(),
            1u);  // Zandronum shows "$TEXT" as written; é is drawn otherwise
  EXPECT_NE(problems.problems[0].text.find("draws byte by byte"), std::string::npos)
      << problems.problems[0].text;
}

// The game preview follows the box: the rows of what it converts to, for the
// chosen engine and screen, each naming its line of the box.
TEST(MainForm, TheGamePreviewFollowsTheBox) {
  ScriptedToolkit toolkit({{{{kContentS, "==S\n-one\n\n-two"},
                             {std::string(kEngineKey), "Zandronum"},
                             {std::string(kScreenKey), "800x600"}},
                            std::nullopt,
                            Event::Kind::Edited},
                           {{}, kCancelS}},
                          {std::string(kDiscard)});
  runMainForm(toolkit);
  EXPECT_EQ(toolkit.frame.engine, Engine::Zandronum);
  EXPECT_EQ(toolkit.frame.screen, (GameScreen{800, 600}));
  // Zandronum's font has capitals only.
  const ValueFontMetrics font(profileOf(Engine::Zandronum), freedoomFont());
  std::vector<std::pair<std::size_t, std::string>> rows;
  for (const GameRow& row : toolkit.frame.rows) {
    std::string text;
    for (const TextRun& run : row.runs) text += shownText(run.text, font);
    if (row.line > 0) rows.emplace_back(row.line, text);
  }
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {1, "==S"}, {2, "-ONE"}, {3, ""}, {4, "-TWO"}};
  EXPECT_EQ(rows, expected);

  // It follows the box's cursor.
  Step moved;
  moved.kind = Event::Kind::CursorMoved;
  moved.line = 4;
  ScriptedToolkit following({moved, {{}, kCancelS}});
  runMainForm(following);
  ASSERT_FALSE(following.markedLines.empty());
  EXPECT_EQ(following.markedLines.back(), 4u);
}

// A changelog opened from a file is a document: the title names it and marks
// changes, Save writes the box's bytes back whole, and Submit with changes
// asks first, naming the file.
TEST(MainForm, TheChangelogIsADocument) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("varnholt-form-doc-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "CHANGELOG.txt").string();
  std::ofstream(path, std::ios::binary) << "==A\r\n-x\r\n";
  constexpr auto kPrivate =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  std::filesystem::permissions(path, kPrivate);
  const std::string edited = "==A\r\n-x\r\n-y\u2028z\r";
  ScriptedToolkit toolkit({{{{kContentS, edited}}, std::nullopt, Event::Kind::Edited},
                           {{}, std::string(kSave)},
                           {{{kContentS, edited + "\n-more"}}, std::nullopt, Event::Kind::Edited},
                           {{}, kSubmitS}},
                          {std::string(kCancelLeaving), std::string(kDontSave)});
  toolkit.filesToSave.push_back((folder / "copy.txt").string());
  runMainForm(toolkit, path);
  EXPECT_EQ(test::fileBytes(path), edited);  // every byte and break kind as in the box
  EXPECT_EQ(std::filesystem::status(path).permissions(), kPrivate);  // a private file stays so
  ASSERT_GE(toolkit.titles.size(), 3u);
  EXPECT_EQ(toolkit.titles.front(), "CHANGELOG.txt - Varnholt v2");
  EXPECT_NE(
      std::find(toolkit.titles.begin(), toolkit.titles.end(), "CHANGELOG.txt * - Varnholt v2"),
      toolkit.titles.end());
  // Submit with changes asked, naming the file: Cancel kept the form, and
  // with no more steps the form closed by Don't Save, without writing.
  ASSERT_FALSE(toolkit.questions.empty());
  EXPECT_EQ(toolkit.questions.front().title, "Save the changes to CHANGELOG.txt?");
  EXPECT_EQ(test::fileBytes(path), edited);
  std::filesystem::remove_all(folder);
}

// "Wrap long lines" continues a line too wide for 1920x1080 on a second row, in
// the MENUDEF and in the game; the way back with it joins the rows again.
TEST(MainForm, WrapLongLinesReachesBothDirections) {
  const std::string longLine = "-" + std::string(70, 'a') + " tail";
  ScriptedToolkit toolkit({{{{std::string(kWrapKey), "1"}, {kContentS, "==S\n" + longLine}},
                            std::nullopt,
                            Event::Kind::Edited},
                           {{}, kSubmitS}});
  runMainForm(toolkit);
  EXPECT_TRUE(toolkit.problems.empty()) << toolkit.problems.front().text;
  ASSERT_EQ(toolkit.views.size(), 1u);
  const std::string& menu = toolkit.views[0].tabs[0].text;
  EXPECT_NE(menu.find("OptionValue v1aS_1_w1{0, \"\\cj  aaaaaaaaaaaaa tail\"}"), std::string::npos)
      << menu;
  ASSERT_TRUE(toolkit.views[0].game.has_value());
  EXPECT_EQ(toolkit.views[0].game->rowsFor(Engine::GZDoom).size(), 3u + 3u + 2u);

  const std::string lists = menu.substr(menu.find("\n}\n") + 4);
  ScriptedToolkit back(
      {{{{std::string(kWrapKey), "1"}}, kSwapS}, {{{kContentS, lists}}, kSubmitS}});
  runMainForm(back);
  ASSERT_EQ(back.views.size(), 1u);
  EXPECT_EQ(back.views[0].tabs[0].text, "==S\n" + longLine);
}

// Cancel and closing ask first only when the box holds text the program did
// not put there; "Keep Editing" goes on with the form.
TEST(MainForm, AsksBeforeDiscardingTypedText) {
  struct Case {
    const char* name;
    std::vector<Step> script;
    std::vector<std::string> answers;
    std::size_t questions;
  };
  const Step typed{{{kContentS, "==Mine"}}, std::nullopt, Event::Kind::Edited};
  const Case cases[] = {
      {"untouched, Cancel", {{{}, kCancelS}}, {}, 0},
      {"untouched, closed", {{{}, std::nullopt}}, {}, 0},
      {"typed, Cancel, Discard", {typed, {{}, kCancelS}}, {"Discard"}, 1},
      {"typed, closed, Discard", {typed, {{}, std::nullopt}}, {"Discard"}, 1},
      {"typed, Keep Editing, then Discard",
       {typed, {{}, kCancelS}, {{}, std::nullopt}},
       {"Keep Editing", "Discard"},
       2},
      {"swapped in by the program", {typed, {{}, kSwapS}, {{}, kCancelS}}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedToolkit toolkit(c.script, c.answers);
    EXPECT_EQ(runMainForm(toolkit), 0);
    EXPECT_EQ(toolkit.questions.size(), c.questions);
    for (const Question& q : toolkit.questions) {
      EXPECT_EQ(q.title, "Discard the changelog?");
      EXPECT_EQ(q.buttons, (std::vector<std::string>{"Discard", "Keep Editing"}));
      EXPECT_EQ(q.defaultButton, "Keep Editing");
    }
    EXPECT_TRUE(toolkit.results.empty());
    EXPECT_EQ(toolkit.calls.back(), "close");
  }
  // The default answer keeps the form open: only Submit ends it then.
  ScriptedToolkit kept({typed, {{}, kCancelS}, {{}, kSubmitS}});
  runMainForm(kept);
  EXPECT_EQ(kept.results.size(), 1u);
}

TEST(MainForm, OpensDropsAndStartsWithFiles) {
  const std::string good = fileWith("varnholt-good.txt", "==From File\r\n-x\r\n");
  const std::string bad = fileWith("varnholt-bad.txt", "==A\n-\xff");

  ScriptedToolkit opened({{{}, std::string(kOpen)}, {{}, kCancelS}});
  opened.filesToOpen.push_back(good);
  runMainForm(opened);
  EXPECT_EQ(opened.values[kContentS], "==From File\r\n-x\r\n");
  EXPECT_TRUE(opened.questions.empty());  // what the program loaded is no unsaved work

  ScriptedToolkit refused({{{}, std::string(kOpen)}, {{}, kCancelS}});
  refused.filesToOpen.push_back(bad);
  runMainForm(refused);
  EXPECT_EQ(refused.values[kContentS], forwardSample);
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_EQ(refused.messages[0],
            bad + " is not valid UTF-8 (byte offset 5); the changelog is left as it was.");

  ScriptedToolkit dropped({{{}, std::nullopt, Event::Kind::FileDropped, 0, good}, {{}, kSubmitS}});
  runMainForm(dropped);
  ASSERT_EQ(dropped.results.size(), 1u);
  EXPECT_TRUE(dropped.results[0].ends_with("OptionValue v1aFrom File_1{0, \"\\cj-x\"}"));

  ScriptedToolkit started({{{}, kSubmitS}});
  runMainForm(started, good);
  ASSERT_EQ(started.results.size(), 1u);
  EXPECT_TRUE(started.results[0].ends_with("OptionValue v1aFrom File_1{0, \"\\cj-x\"}"));

  ScriptedToolkit missing({{{}, kCancelS}});
  runMainForm(missing, testing::TempDir() + "varnholt-no-such-file.txt");
  ASSERT_EQ(missing.messages.size(), 1u);
  EXPECT_EQ(missing.messages[0], "Cannot read " + testing::TempDir() +
                                     "varnholt-no-such-file.txt: No such file or directory.");
}

// A PATH of the test's own, holding programs of the given names that do
// nothing; the PATH before it comes back at the end.
class ProgramsOnPath {
 public:
  explicit ProgramsOnPath(std::initializer_list<const char*> names)
      : folder_(std::filesystem::temp_directory_path() /
                ("varnholt-form-path-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    for (const char* name : names) {
      std::ofstream(folder_ / name) << "#!/bin/sh\n";
      chmod((folder_ / name).c_str(), 0755);
    }
    const char* before = std::getenv("PATH");
    if (before != nullptr) before_ = before;
    setenv("PATH", folder_.c_str(), 1);
  }
  ~ProgramsOnPath() {
    setenv("PATH", before_.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }
  std::string path(const char* name) const { return (folder_ / name).string(); }
  std::string folder() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
  std::string before_;
};

const std::string kTryS(kTry), kEngineS(kEngineKey), kModS(kModKey);

// F5 (the button "Try in the Game") writes the pk3 that --pk3 writes with
// the form's options into a folder of its own, and starts the engine chosen
// (the first found for all of them) on it, the mod first; the folder goes
// with the form.
TEST(MainForm, TriesTheChangelogInTheGame) {
  const ProgramsOnPath programs({"vkdoom", "zandronum"});
  const std::string mod = programs.folder();  // any folder will do as a mod
  struct Case {
    const char* engine;
    std::string mod;
    const char* program;
    std::vector<std::string> options;  // the converter's for the same engines
    std::string screen = std::string(kUsualScreens);
    std::vector<std::string> size = {};  // the window size the engine is given
  };
  const Case cases[] = {
      {"GZDoom", "", "vkdoom", {"--engine=gzdoom"}},
      {"Zandronum", mod, "zandronum", {"--engine=zandronum"}},
      {"All engines", "", "vkdoom", {"--engine=all"}},
      {"GZDoom", ".", "vkdoom", {"--engine=gzdoom"}},  // a mod named from the working folder
      // Zandronum takes a size for one run; GZDoom would keep it as its own.
      {"Zandronum",
       "",
       "zandronum",
       {"--engine=zandronum", "--screens=1280x720"},
       "1280x720",
       {"-width", "1280", "-height", "720"}},
      {"GZDoom", "", "vkdoom", {"--engine=gzdoom", "--screens=800x600"}, "800x600"},
  };
  const std::string changelog = "==New Maps\n-Added MAP01";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    ScriptedToolkit toolkit({{{{kEngineS, c.engine},
                               {std::string(kScreenKey), c.screen},
                               {kModS, c.mod},
                               {std::string(kVersionKey), "mymod2"},
                               {std::string(kSafeKey), "1"},
                               {kContentS, changelog}},
                              kTryS},
                             {{}, kCancelS}},
                            {std::string(kDiscard)});
    runMainForm(toolkit);
    ASSERT_EQ(toolkit.started.size(), 1u);
    const ProgramStart& start = toolkit.started[0];
    EXPECT_EQ(start.program, programs.path(c.program));
    const std::string pk3 = start.folder + "/changelog.pk3";
    std::vector<std::string> expected{"-file"};
    if (!c.mod.empty()) expected.push_back(std::filesystem::absolute(c.mod).string());
    expected.push_back(pk3);
    expected.insert(expected.end(), c.size.begin(), c.size.end());
    expected.insert(expected.end(), {"+openmenu", "mymod2Changelog"});
    EXPECT_EQ(start.arguments, expected);
    EXPECT_TRUE(
        std::filesystem::path(start.folder).filename().string().starts_with("varnholt-try-"));
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--version-name", "mymod2", "--safe-identifiers"});
    EXPECT_EQ(toolkit.filesRead[pk3], test::converterPk3(changelog, options));
    EXPECT_FALSE(std::filesystem::exists(start.folder)) << "the folder outlived the form";
    EXPECT_TRUE(toolkit.messages.empty());
  }
}

// With no engine on the PATH a file dialog asks for it, once a session.
TEST(MainForm, AsksForTheEngineWhenNoneIsOnThePath) {
  const ProgramsOnPath programs({"zdoom"});  // not the one chosen
  ScriptedToolkit toolkit({{{}, kTryS}, {{}, kTryS}, {{}, kSubmitS}});
  runMainForm(toolkit);
  EXPECT_TRUE(toolkit.started.empty());  // each question was cancelled: nothing started
  EXPECT_EQ(std::count(toolkit.calls.begin(), toolkit.calls.end(), "choose file"), 2);

  ScriptedToolkit chosen({{{}, kTryS}, {{}, kTryS}, {{}, kSubmitS}});
  chosen.filesToOpen = {programs.path("zdoom")};
  runMainForm(chosen);
  ASSERT_EQ(chosen.started.size(), 2u);
  EXPECT_EQ(chosen.started[0].program, programs.path("zdoom"));
  EXPECT_EQ(chosen.started[1].program, programs.path("zdoom"));
  EXPECT_EQ(std::count(chosen.calls.begin(), chosen.calls.end(), "choose file"), 1);
}

// How a try ended tells the problem list whether the engine stopped at
// start, each engine in its own way: Zandronum says why on its error output
// and ends at once with 255; GZDoom built without a dialog says it on its
// output; GZDoom with its GTK dialog (and on Windows and macOS) says nothing
// and ends with 255 once the dialog is closed, however late; with kdialog
// it ends at once. Where the engine gave no words, the row names the line the
// checker found, with its mend. The next try clears the row; the folder goes
// when the game ends.
TEST(MainForm, ListsHowTheGameStoppedAtStart) {
  const ProgramsOnPath programs({"gzdoom"});
  const std::string words =
      "Script error, \"FOLDER/changelog.pk3:menudef.changelog\" line 21:\r\n"
      "Expected '{', got 'Maps_0'.\r\n";
  const std::string said =
      "Script error, \"changelog.pk3:menudef.changelog\" line 21: Expected '{', got 'Maps_0'.";
  const std::string stops = "==New Maps\n-Added MAP01";
  const std::string loads = "==NewMaps\n-Added MAP01";
  struct Case {
    const char* name;
    std::string changelog;
    double seconds;
    int status;
    std::string output;  // on its output
    std::string errors;  // on its error output
    std::string listed;  // after kGameStopped, or empty for nothing listed
    std::size_t line = 0;
    std::string action = {};
  };
  const std::string nothing =
      "the engine said nothing of why here (GZDoom and UZDoom show it in "
      "a window of their own)";
  const std::string likely =
      "; the likely cause: line 1: the section name \"New Maps\" holds a "
      "blank";
  const Case cases[] = {
      {"Zandronum: on its error output", stops, 1, 255, "Zandronum 3.2.1\n", words,
       " (status 255): " + said},
      {"GZDoom with no dialog: on its output", stops, 2, 255, "GZDoom g4.15\n" + words, "",
       " (status 255): " + said},
      {"GZDoom's dialog left open a while", stops, 45, 255, "GZDoom g4.15\n", "",
       " (status 255): " + nothing + likely, 1, std::string(kTurnOnSafe)},
      {"GZDoom with kdialog", stops, 1, 255, "", "", " (status 255): " + nothing + likely, 1,
       std::string(kTurnOnSafe)},
      {"no words and no known cause", loads, 1, 255, "", "", " (status 255): " + nothing + "."},
      {"another failure at once", loads, 1, 1, "", "Cannot find a game IWAD\n",
       " (status 1): Cannot find a game IWAD"},
      {"crashed soon", loads, 3, 139, "", "", " (status 139): " + nothing + "."},
      {"crashed after a long game", loads, kStartSeconds + 50, 139, "", "", ""},
      {"quit after a long game", stops, kStartSeconds + 50, 0, "", "", ""},
      {"quit at once", loads, 1, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Step ended;
    ended.kind = Event::Kind::ProgramEnded;
    ended.seconds = c.seconds;
    ended.status = c.status;
    ended.errors = c.errors;
    ScriptedToolkit toolkit({{{{kContentS, c.changelog}}, kTryS}, ended, {{}, kCancelS}},
                            {std::string(kTryAsItIs), std::string(kDiscard)});
    toolkit.outputFor = [&](const std::string& folder) {
      std::string output = c.output + c.errors;
      for (std::size_t at; (at = output.find("FOLDER")) != std::string::npos;) {
        output.replace(at, 6, folder);
      }
      return output;
    };
    // The error output names the folder too.
    runMainForm(toolkit);
    ASSERT_EQ(toolkit.started.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(toolkit.started[0].folder));
    const bool listed =
        !toolkit.problems.empty() && toolkit.problems[0].text.starts_with(kGameStopped);
    ASSERT_EQ(listed, !c.listed.empty());
    if (!listed) continue;
    const ProblemRow& row = toolkit.problems[0];
    if (c.line == 0) {
      EXPECT_EQ(row.text, std::string(kGameStopped) + c.listed);
    } else {
      EXPECT_TRUE(row.text.starts_with(std::string(kGameStopped) + c.listed)) << row.text;
    }
    EXPECT_EQ(row.line, c.line);
    EXPECT_EQ(row.action, c.action);
  }
  Step ended;
  ended.kind = Event::Kind::ProgramEnded;
  ended.seconds = 1;
  ended.status = 255;
  ScriptedToolkit again({{{}, kTryS}, ended, {{}, kTryS}, {{}, kCancelS}});
  runMainForm(again);
  ASSERT_EQ(again.started.size(), 2u);
  EXPECT_TRUE(again.problems.empty() || !again.problems[0].text.starts_with(kGameStopped));
}

// F5 on a changelog that the problems say stops the engine at start asks
// first, naming the lines, and offers the option that mends them, to try
// as it is, or not to try. Turning the option on tries the mended pk3.
TEST(MainForm, AsksBeforeATryThatStopsTheGame) {
  const ProgramsOnPath programs({"gzdoom"});
  const std::string kSafeS(kSafeKey), kTypedS(kTypedKey);
  struct Case {
    const char* name;
    std::string changelog;
    std::string cvar;
    std::vector<std::string> buttons;  // empty when nothing is asked
    std::string answer;
    std::string named;  // a part of the question's text
    bool started;
    std::vector<std::string> options;  // the converter's for what was tried
    std::string safe = "0", typed = "0";
  };
  const std::string blank = "==New Maps\n-Added MAP01";
  const std::string quote = "==Maps\n-Added \"The Gate";
  const std::string both = "==New Maps\n-Installed to C:\\";
  const std::string mendS(kTurnOnSafe), typedS(kTurnOnTyped), bothS(kTurnOnBoth), asIsS(kTryAsItIs);
  const Case cases[] = {
      {"nothing stops it", "==Maps\n-Added MAP01", "mod_menudef_changelog", {}, "", "", true, {}},
      {"mended",
       blank,
       "mod_menudef_changelog",
       {mendS, asIsS, kCancelS},
       mendS,
       "Line 1: the section name",
       true,
       {"--safe-identifiers"},
       "1"},
      {"as it is",
       blank,
       "mod_menudef_changelog",
       {mendS, asIsS, kCancelS},
       asIsS,
       "GZDoom stops at start",
       true,
       {}},
      {"cancelled",
       blank,
       "mod_menudef_changelog",
       {mendS, asIsS, kCancelS},
       kCancelS,
       "",
       false,
       {}},
      {"a quote, mended as typed",
       quote,
       "mod_menudef_changelog",
       {typedS, asIsS, kCancelS},
       typedS,
       "Line 2: the line holds a double quote",
       true,
       {"--as-typed"},
       "0",
       "1"},
      {"both options",
       both,
       "mod_menudef_changelog",
       {bothS, asIsS, kCancelS},
       bothS,
       "Turn On Both mends them.",
       true,
       {"--safe-identifiers", "--as-typed"},
       "1",
       "1"},
      {"no option mends it",
       "==Maps\n-Added MAP01",
       "mod\"x",
       {asIsS, kCancelS},
       kCancelS,
       "dummy console variable \"mod\"x\"",
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> answers;
    if (!c.answer.empty()) answers.push_back(c.answer);
    answers.emplace_back(kDiscard);
    ScriptedToolkit toolkit(
        {{{{kContentS, c.changelog}, {std::string(kCvarKey), c.cvar}}, kTryS}, {{}, kCancelS}},
        answers);
    runMainForm(toolkit);
    std::vector<Question> asked;
    for (const Question& q : toolkit.questions) {
      if (q.title == kWillStopTitle) asked.push_back(q);
    }
    if (c.buttons.empty()) {
      EXPECT_TRUE(asked.empty());
    } else {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].buttons, c.buttons);
      EXPECT_EQ(asked[0].defaultButton, c.buttons.size() == 3 ? c.buttons[0] : kCancelS);
      EXPECT_NE(asked[0].text.find(c.named), std::string::npos) << asked[0].text;
    }
    EXPECT_EQ(toolkit.values[kSafeS], c.safe);
    EXPECT_EQ(toolkit.values[kTypedS], c.typed);
    ASSERT_EQ(toolkit.started.size(), c.started ? 1u : 0u);
    if (!c.started) continue;
    std::vector<std::string> options{"--engine=gzdoom", "--cvar", c.cvar};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const std::string pk3 = toolkit.started[0].folder + "/changelog.pk3";
    EXPECT_EQ(toolkit.filesRead[pk3], test::converterPk3(c.changelog, options));
  }
}

// A problem that an option mends offers it on its row; pressing it turns
// the option on, and the problem goes.
TEST(MainForm, ProblemRowsOfferTheirMend) {
  ScriptedToolkit toolkit(
      {{{{kContentS, "==New Maps\n-Said \"hi\" \\n"}}, std::nullopt, Event::Kind::Edited},
       {{}, std::string(kTurnOnSafe)},
       {{}, std::string(kTurnOnTyped)},
       {{}, kCancelS}},
      {std::string(kDiscard)});
  runMainForm(toolkit);
  // At the end both options are on and nothing is left to mend.
  EXPECT_EQ(toolkit.values[std::string(kSafeKey)], "1");
  EXPECT_EQ(toolkit.values[std::string(kTypedKey)], "1");
  for (const ProblemRow& row : toolkit.problems) EXPECT_EQ(row.action, "") << row.text;

  ScriptedToolkit first(
      {{{{kContentS, "==New Maps\n-Said \"hi\" \\n"}}, std::nullopt, Event::Kind::Edited},
       {{}, kCancelS}},
      {std::string(kDiscard)});
  runMainForm(first);
  std::vector<std::pair<std::size_t, std::string>> actions;
  for (const ProblemRow& row : first.problems) actions.emplace_back(row.line, row.action);
  const std::vector<std::pair<std::size_t, std::string>> expected{{1, std::string(kTurnOnSafe)},
                                                                  {2, std::string(kTurnOnTyped)},
                                                                  {2, std::string(kTurnOnTyped)}};
  EXPECT_EQ(actions, expected);
}

// The form's choices come back in the next session: the engine, the
// screen, the input, the three options and the mod; not the changelog, nor
// the four text fields. A kept value the form no longer offers is left out.
TEST(MainForm, KeepsTheChoicesBetweenSessions) {
  using Values = std::map<std::string, std::string>;
  const Values chosen{{kEngineS, "Zandronum"},
                      {std::string(kScreenKey), "1366x768"},
                      {std::string(kInputKey), std::string(kInputMarkdown)},
                      {std::string(kSafeKey), "1"},
                      {std::string(kTypedKey), "1"},
                      {std::string(kWrapKey), "1"},
                      {kModS, "/mods/mine.pk3"}};
  Values edits = chosen;
  edits[std::string(kVersionKey)] = "v9";
  edits[kContentS] = "==Kept\n-Not this";
  ScriptedToolkit first({{edits, std::nullopt, Event::Kind::Edited}, {{}, kCancelS}},
                        {std::string(kDiscard)});
  runMainForm(first);
  EXPECT_EQ(first.kept, chosen);

  ScriptedToolkit second({{{}, kSubmitS}});
  second.kept = chosen;
  runMainForm(second);
  for (const auto& [key, value] : chosen) EXPECT_EQ(second.values[key], value) << key;
  EXPECT_EQ(second.values[std::string(kVersionKey)], "v1a");
  EXPECT_EQ(second.values[kContentS], forwardSample);
  ASSERT_EQ(second.views.size(), 1u);
  EXPECT_EQ(second.views[0].game->engines.front(), Engine::Zandronum);

  ScriptedToolkit stale({{{}, kSubmitS}});
  stale.kept = {{kEngineS, "Doom 64"}, {std::string(kSafeKey), "yes"}, {"-VERSION-", "v2"}};
  runMainForm(stale);
  EXPECT_EQ(stale.values[kEngineS], "GZDoom");
  EXPECT_EQ(stale.values[std::string(kSafeKey)], "0");
  EXPECT_EQ(stale.values[std::string(kVersionKey)], "v1a");
}

// What cannot go into the game is said, and nothing is started or left.
TEST(MainForm, TryRefusesWhatCannotLoad) {
  const ProgramsOnPath programs({"gzdoom"});
  struct Case {
    const char* name;
    std::map<std::string, std::string> edits;
    std::string startError;
    std::string message;
  };
  const Case cases[] = {
      {"a console variable CVARINFO cannot define",
       {{std::string(kCvarKey), "int"}},
       "",
       "CVARINFO cannot define"},
      {"a mod that is not there",
       {{kModS, programs.folder() + "/missing.pk3"}},
       "",
       "There is no mod at " + programs.folder() + "/missing.pk3."},
      {"an engine that does not start",
       {},
       "cannot start gzdoom: execv: Permission denied",
       "Cannot start gzdoom: execv: Permission denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedToolkit toolkit({{c.edits, kTryS}, {{}, kCancelS}});
    toolkit.startError = c.startError;
    runMainForm(toolkit);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_NE(toolkit.messages[0].find(c.message), std::string::npos) << toolkit.messages[0];
    for (const ProgramStart& start : toolkit.started) {
      EXPECT_FALSE(std::filesystem::exists(start.folder));
    }
    if (c.startError.empty()) {
      EXPECT_TRUE(toolkit.started.empty());
    }
  }
}

// "Choose Mod..." puts the mod chosen into the field; cancelled, the field
// keeps what it held.
TEST(MainForm, ChoosesTheMod) {
  ScriptedToolkit toolkit({{{{kModS, "old.pk3"}}, std::string(kChooseMod)},
                           {{}, std::string(kChooseMod)},
                           {{}, kSubmitS}});
  toolkit.modsToChoose = {"/mods/mine.pk3"};
  runMainForm(toolkit);
  EXPECT_EQ(toolkit.values[kModS], "/mods/mine.pk3");
}

// The engine's program is the first of the names that is an executable
// file in a folder of the PATH; an empty entry of the PATH is no folder.
TEST(TryInGame, FindsTheFirstProgramThatRuns) {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("varnholt-form-find-" + std::to_string(getpid()));
  std::filesystem::remove_all(base);
  for (const char* folder : {"a", "b"}) std::filesystem::create_directories(base / folder);
  std::ofstream(base / "a" / "gzdoom") << "not a program";  // no execute permission
  std::ofstream(base / "b" / "gzdoom") << "#!/bin/sh\n";
  chmod((base / "b" / "gzdoom").c_str(), 0755);
  std::ofstream(base / "a" / "lzdoom") << "#!/bin/sh\n";
  chmod((base / "a" / "lzdoom").c_str(), 0755);
  const std::string path = "::" + (base / "a").string() + "::" + (base / "b").string() + ":";
  EXPECT_EQ(findProgram({"gzdoom"}, path), (base / "b" / "gzdoom").string());
  EXPECT_EQ(findProgram({"uzdoom", "lzdoom", "gzdoom"}, path), (base / "a" / "lzdoom").string());
  EXPECT_EQ(findProgram({"zdoom"}, path), std::nullopt);
  EXPECT_EQ(findProgram({"gzdoom"}, ""), std::nullopt);
  std::filesystem::remove_all(base);
  EXPECT_EQ(
      enginePrograms(EngineSet::all()),
      (std::vector<std::string>{"gzdoom", "uzdoom", "vkdoom", "lzdoom", "zandronum", "zdoom"}));
}

TEST(TryInGame, ReadsTheScriptErrorOutOfTheOutput) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"W_Init: Init WADfiles.\nScript error, \"/tmp/f/changelog.pk3:menudef.changelog\" line "
       "3:\nUnknown keyword 'AddOptionMenu'\n",
       "Script error, \"changelog.pk3:menudef.changelog\" line 3: Unknown keyword "
       "'AddOptionMenu'"},
      {"Script error, \"cvarinfo.changelog\" line 1:\n\n  Unknown cvar attribute 'nosave'",
       "Script error, \"cvarinfo.changelog\" line 1: Unknown cvar attribute 'nosave'"},
      {"Script error, \"/tmp/f/changelog.pk3:keyconf.changelog\" line 2:",
       "Script error, \"changelog.pk3:keyconf.changelog\" line 2:"},
      {"GZDoom 4.14\nexecution could not continue\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [output, expected] : cases) {
    EXPECT_EQ(scriptError(output, "/tmp/f"), expected) << output;
  }
}

}  // namespace
}  // namespace varnholt::gui
