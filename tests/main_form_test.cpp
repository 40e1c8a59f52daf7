// The form's decisions, driven through a scripted stand-in for the toolkit:
// events go in, and what the program showed and converted comes out.
#include "frontend/main_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "tests/test_support.h"

namespace varnholt::gui {
namespace {

// One user action: edits to fields or the text box, then a button (or, with
// no button, closing the window).
struct Step {
  std::map<std::string, std::string> edits;
  std::optional<std::string> button;
};

class ScriptedToolkit : public Toolkit {
 public:
  explicit ScriptedToolkit(std::vector<Step> script) : script_(script.begin(), script.end()) {}

  void chooseTheme() override { calls.push_back("theme"); }

  std::unique_ptr<Window> openWindow(const WindowLayout& layout) override {
    calls.push_back("open " + layout.title);
    layouts.push_back(layout);
    for (const Row& row : layout.rows) {
      for (const Element& element : row) {
        if (const auto* field = std::get_if<InputField>(&element))
          values[field->key] = field->initialText;
        if (const auto* box = std::get_if<TextBox>(&element)) values[box->key] = box->initialText;
      }
    }
    return std::make_unique<ScriptedWindow>(*this);
  }

  void showResult(const std::string& title, const std::string& text, int widthCells) override {
    calls.push_back("result " + title + " " + std::to_string(widthCells));
    results.push_back(text);
  }

  std::vector<std::string> calls;
  std::vector<WindowLayout> layouts;
  std::vector<std::string> results;
  std::map<std::string, std::string> values;

 private:
  class ScriptedWindow : public Window {
   public:
    explicit ScriptedWindow(ScriptedToolkit& owner) : owner_(owner) {}

    Event read() override {
      owner_.calls.push_back("read");
      if (closed_ || owner_.script_.empty()) return {std::nullopt, owner_.values};
      Step step = owner_.script_.front();
      owner_.script_.pop_front();
      for (auto& [key, text] : step.edits) owner_.values[key] = text;
      if (!step.button) closed_ = true;
      return {step.button, owner_.values};
    }

    void setText(const std::string& key, const std::string& text) override {
      owner_.calls.push_back("setText " + key);
      owner_.values[key] = text;
    }

    void close() override {
      owner_.calls.push_back("close");
      closed_ = true;
    }

   private:
    ScriptedToolkit& owner_;
    bool closed_ = false;
  };

  std::deque<Step> script_;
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
      } else if (const auto* button = std::get_if<Button>(&row[i])) {
        buttons.push_back(button->text);
      }
    }
  }
  std::sort(keys.begin(), keys.end());
  const std::vector<std::string> expectedKeys = {std::string(kContentKey), std::string(kCvarKey),
                                                 std::string(kPrefix1Key), std::string(kPrefix2Key),
                                                 std::string(kVersionKey)};
  EXPECT_EQ(keys, expectedKeys);
  std::sort(buttons.begin(), buttons.end());
  std::vector<std::string> handled = {kCancelS, kSubmitS, kSwapS};
  std::sort(handled.begin(), handled.end());
  EXPECT_EQ(buttons, handled);
}

TEST(MainForm, SamplesConvertIntoEachOther) {
  EXPECT_EQ(std::string(forwardSample) + "\n", test::testData("sample_changelog.txt"));
  EXPECT_EQ(test::toChangelog(std::string(reverseSample)), forwardSample);
  const std::string menu = test::toMenu(std::string(forwardSample));
  EXPECT_EQ(test::valueListsOf(menu), reverseSample);
}

}  // namespace
}  // namespace varnholt::gui
