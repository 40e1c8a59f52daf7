// The form's decisions, driven through a scripted stand-in for the toolkit:
// events go in, and what the program showed and converted comes out.
#include "frontend/main_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

#include "mod/mod_archive.h"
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

  std::vector<std::string> calls;
  std::vector<WindowLayout> layouts;
  std::vector<std::string> results;  // each result's first tab
  std::vector<ResultView> views;
  std::vector<Question> questions;
  std::vector<std::string> messages;
  std::deque<std::string> filesToOpen;
  std::deque<std::string> filesToSave;
  std::vector<std::string> titles;
  GameFrame frame;                       // the game preview as last drawn
  std::vector<std::size_t> markedLines;  // the preview's marked line, each time
  std::map<std::string, std::string> values;
  std::vector<ProblemRow> problems;  // as last shown
  std::vector<std::size_t> linesGoneTo;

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
      std::string(kInputKey),   std::string(kEngineKey),  std::string(kScreenKey)};
  std::sort(expectedKeys.begin(), expectedKeys.end());
  EXPECT_EQ(keys, expectedKeys);
  std::sort(buttons.begin(), buttons.end());
  std::vector<std::string> handled = {kCancelS,           kSubmitS,           kSwapS,
                                      std::string(kOpen), std::string(kSave), std::string(kSaveAs)};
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

}  // namespace
}  // namespace varnholt::gui
