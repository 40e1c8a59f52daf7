// End to end on the real Qt widgets, headless: keys and clicks go to the
// form, and the modal result window is read and dismissed from a timer that
// is armed before the click that opens it.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>
#include <QAccessible>

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "frontend/main_form.h"
#include "frontend/qt_game_view.h"
#include "frontend/qt_toolkit.h"
#include "tests/converter_support.h"
#include "tests/test_support.h"

namespace varnholt::gui {
namespace {

QWidget* topLevel(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name && widget->isVisible()) return widget;
  }
  return nullptr;
}

template <class W>
W* part(QWidget* parent, std::string_view name) {
  W* found =
      parent->findChild<W*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

struct ShownResult {
  std::vector<QString> questions;  // the titles of the questions asked
  bool closedByWatcher = false;    // the form was left open, and closed after fifteen seconds
  int inspections = 0;             // how often the result window was found open
  bool shown = false;
  QString title;
  QString text;
};

// The text of a result area as a screen reader reads it.
QString shownText(QWidget& area) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&area);
  EXPECT_NE(accessible, nullptr);
  QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
  EXPECT_NE(text, nullptr);
  return text ? text->text(0, text->characterCount()) : QString();
}

using Step = std::function<void(QWidget& form)>;

// Whether the next run starts with the choices the last one kept; else
// every run starts from the form's initial ones.
bool keepChoicesOnce = false;

// Runs the program and applies the steps to the open form, one per turn of
// its event loop, so that the program acts on each before the next. A watcher
// armed beforehand reads the result window when it appears and dismisses it
// with its Close button; should the form still be open after a few seconds,
// it is closed, so that no path leaves a modal window waiting. At the end
// every step must have run: assertions inside a step that never ran would
// otherwise pass unseen.
ShownResult runProgram(std::vector<Step> steps, const std::function<void(QDialog&)>& inspect = {},
                       std::vector<std::string> answers = {},
                       const std::optional<std::string>& file = std::nullopt) {
  if (!keepChoicesOnce) QSettings("varnholt", "varnholt").clear();
  keepChoicesOnce = false;
  ShownResult result;
  QTimer watcher;
  int ticks = 0;
  std::size_t answered = 0;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (QWidget* question = topLevel("question")) {
      // A question is answered as scripted, and with "Discard" once the
      // script has run out.
      result.questions.push_back(question->windowTitle());
      const std::string answer = answered < answers.size() ? answers[answered++] : "Discard";
      QTest::mouseClick(part<QPushButton>(question, answer), Qt::LeftButton);
    } else if (auto* dialog = qobject_cast<QDialog*>(topLevel("resultWindow"))) {
      result.shown = true;
      result.title = dialog->windowTitle();
      result.text = shownText(*part<QWidget>(dialog, "resultText"));
      ++result.inspections;
      if (inspect) inspect(*dialog);
      if (dialog->isVisible())
        QTest::mouseClick(part<QPushButton>(dialog, "Close"), Qt::LeftButton);
    } else if (++ticks > 1500) {
      if (QWidget* form = topLevel("mainForm")) {
        result.closedByWatcher = true;
        form->close();
      }
    }
  });
  watcher.start(10);
  // Timers owned here stop with this function, so nothing of one run fires
  // into the next.
  QTimer stepper;
  std::size_t next = 0;
  QObject::connect(&stepper, &QTimer::timeout, [&] {
    QWidget* form = topLevel("mainForm");
    if (form == nullptr || next == steps.size() || QApplication::activeModalWidget() != nullptr) {
      return;
    }
    QApplication::setActiveWindow(form);  // shortcuts go to the active window
    steps[next++](*form);
  });
  stepper.start(10);
  QtToolkit toolkit;
  EXPECT_EQ(runMainForm(toolkit, file), 0);
  EXPECT_EQ(next, steps.size()) << "the form closed before every step ran";
  EXPECT_EQ(answered, answers.size()) << "a scripted answer found no question";
  return result;
}

// The changelog box, a Scintilla editor.
QsciScintilla* boxOf(QWidget& form) { return part<QsciScintilla>(&form, kContentKey); }

int cursorLineOf(const QsciScintilla& box) {
  int line = -1;
  int index = -1;
  box.getCursorPosition(&line, &index);
  return line;
}

void click(QWidget& form, std::string_view button) {
  QTest::mouseClick(part<QPushButton>(&form, button), Qt::LeftButton);
}

QString expectedUntouchedResult() {
  return QString::fromStdString(test::testData("untouched_result.txt"));
}

TEST(QtForm, SubmitUntouchedShowsTheResult) {
  const auto result = runProgram({[](QWidget& form) { click(form, kSubmit); }});
  EXPECT_TRUE(result.shown);
  EXPECT_EQ(result.title, "Converted Changelog");
  EXPECT_EQ(result.text, expectedUntouchedResult());
  EXPECT_EQ(topLevel("mainForm"), nullptr);
}

TEST(QtForm, TypedTextIsConvertedWhole) {
  const auto result = runProgram({[](QWidget& form) {
    auto* box = boxOf(form);
    box->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "-caf");
    // keyClicks takes ASCII only; other characters arrive as key events with text.
    for (const char* text : {"\u00e9", "\u00a0", "o", "l", "\u00e9"}) {
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUtf8(text),
                          Qt::NoModifier);
    }
    auto* version = part<QLineEdit>(&form, kVersionKey);
    version->selectAll();
    QTest::keyClicks(version, "v2");
    click(form, kSubmit);
  }});
  EXPECT_TRUE(result.text.endsWith(
      QString::fromUtf8("\nOptionValue v2Varnholt_3{0, \"\\cj-caf\u00e9\u00a0ol\u00e9\"}")))
      << result.text.toStdString();
}

TEST(QtForm, SwapThenSubmitGivesTheForwardSample) {
  const auto result = runProgram({[](QWidget& form) { click(form, kSwap); },
                                  [](QWidget& form) {
                                    EXPECT_EQ(boxOf(form)->text().toStdString(), reverseSample);
                                    click(form, kSubmit);
                                  }});
  EXPECT_EQ(result.text.toStdString(), forwardSample);
}

TEST(QtForm, SwapTwiceBringsBackTheSampleAndKeepsTheFields) {
  const auto result = runProgram({[](QWidget& form) {
                                    QTest::keyClicks(boxOf(form), "typed");
                                    auto* version = part<QLineEdit>(&form, kVersionKey);
                                    version->selectAll();
                                    QTest::keyClicks(version, "v7");
                                    click(form, kSwap);
                                  },
                                  [](QWidget& form) { click(form, kSwap); },
                                  [](QWidget& form) {
                                    EXPECT_EQ(boxOf(form)->text().toStdString(), forwardSample);
                                    EXPECT_EQ(part<QLineEdit>(&form, kVersionKey)->text(), "v7");
                                    click(form, kSubmit);
                                  }});
  EXPECT_TRUE(result.text.startsWith("OptionMenu \"v7Changelog\"\n")) << result.text.toStdString();
}

TEST(QtForm, KeyboardSubmitsAndCancels) {
  auto submitted = runProgram(
      {[](QWidget& form) { QTest::keyClick(boxOf(form), Qt::Key_Return, Qt::ControlModifier); }});
  EXPECT_TRUE(submitted.shown);
  EXPECT_EQ(submitted.text, expectedUntouchedResult());

  auto cancelled = runProgram(
      {[](QWidget& form) { QTest::keyClick(part<QLineEdit>(&form, kCvarKey), Qt::Key_Escape); }});
  EXPECT_FALSE(cancelled.shown);

  // The editor keeps Esc for itself unless told otherwise: it must reach
  // the form, which asks first once something was typed.
  auto fromBox = runProgram({[](QWidget& form) {
    QTest::keyClicks(boxOf(form), "x");
    QTest::keyClick(boxOf(form), Qt::Key_Escape);
  }});
  EXPECT_FALSE(fromBox.shown);
  EXPECT_EQ(fromBox.questions, std::vector<QString>{"Discard the changelog?"});
  EXPECT_FALSE(fromBox.closedByWatcher);
}

TEST(QtForm, CancelAndCloseShowNoResult) {
  EXPECT_FALSE(runProgram({[](QWidget& form) { click(form, kCancel); }}).shown);
  EXPECT_FALSE(runProgram({[](QWidget& form) { form.close(); }}).shown);
}

TEST(QtForm, ResultTextCanBeSelectedWithTheKeyboard) {
  int selected = -1;
  runProgram({[](QWidget& form) { click(form, kSubmit); }}, [&](QDialog& dialog) {
    auto* area = part<QWidget>(&dialog, "resultText");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(area);
    EXPECT_TRUE(accessible->state().readOnly);
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    int start = -1;
    accessible->textInterface()->selection(0, &start, &selected);
    EXPECT_EQ(start, 0);
    EXPECT_GE(area->width(), 100 * area->fontMetrics().averageCharWidth());
  });
  EXPECT_EQ(selected, expectedUntouchedResult().size());
}

TEST(QtForm, CopiedResultKeepsEveryCharacter) {
  QString copied;
  runProgram({[](QWidget& form) {
               auto* box = boxOf(form);
               box->setText(QString::fromUtf8("==A\n-no\u00a0break \u2007 figure"));
               click(form, kSubmit);
             }},
             [&](QDialog& dialog) {
               auto* area = part<QWidget>(&dialog, "resultText");
               QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
               QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
               copied = QApplication::clipboard()->text();
             });
  EXPECT_TRUE(copied.endsWith(
      QString::fromUtf8("\nOptionValue v1aA_1{0, \"\\cj-no\u00a0break \u2007 figure\"}")))
      << copied.toStdString();
  EXPECT_TRUE(copied.startsWith("OptionMenu \"v1aChangelog\"\n{\n"));
}

TEST(QtForm, LoneSurrogatesInTheBoxStillConvert) {
  const auto result = runProgram({[](QWidget& form) {
    QString text = "==A\n-x";
    text += QChar(0xD800);  // half of a pair, as a paste can bring
    text += "y\n-";
    text += QChar(0xDFFF);
    boxOf(form)->setText(text);
    click(form, kSubmit);
  }});
  EXPECT_TRUE(result.shown);
  EXPECT_TRUE(result.text.contains("OptionValue v1aA_1{0, \"\\cj-x")) << result.text.toStdString();
  EXPECT_TRUE(result.text.contains("y\"}\nOptionValue v1aA_2{0, \"\\cj-"))
      << result.text.toStdString();
}

// A step that lets the event loop run for a while, so that the form's edit
// event fires before the next step.
void rest(QWidget&) { QTest::qWait(400); }

// Runs the event loop until `ready` holds, for at most a few seconds; says
// whether it came to hold.
bool until(const std::function<bool()>& ready) {
  for (int waited = 0; waited < 5000; waited += 20) {
    if (ready()) return true;
    QTest::qWait(20);
  }
  return ready();
}

// The problems are worked out beside the window once an edit rests: waits
// until the list shows some (or a few seconds have passed).
void untilProblemsShown(QWidget& form) {
  auto* list = part<QListWidget>(&form, kProblemsKey);
  if (list != nullptr) until([list] { return list->count() > 0; });
}

TEST(QtForm, ProblemsShowWhileTypingAndLeadToTheirLine) {
  int cursorLine = -1;
  QString shownProblem;
  const auto result = runProgram({[](QWidget& form) {
                                    auto* box = boxOf(form);
                                    box->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
                                    QTest::keyClick(box, Qt::Key_Return);
                                    QTest::keyClicks(box, "==New Maps");
                                  },
                                  rest, untilProblemsShown,
                                  [&](QWidget& form) {
                                    auto* list = part<QListWidget>(&form, kProblemsKey);
                                    ASSERT_EQ(list->count(), 1);
                                    shownProblem = list->item(0)->text();
                                    list->setCurrentRow(0);
                                    QTest::keyClick(list, Qt::Key_Return);
                                  },
                                  [&](QWidget& form) {
                                    cursorLine = cursorLineOf(*boxOf(form));
                                    click(form, kCancel);
                                  }});
  EXPECT_TRUE(shownProblem.startsWith("line 7: the section name \"New Maps\""))
      << shownProblem.toStdString();
  EXPECT_EQ(cursorLine, 6);
  EXPECT_EQ(result.questions, std::vector<QString>{"Discard the changelog?"});
  EXPECT_FALSE(result.shown);
}

// Every break kind, and characters a text widget may take for its own,
// enter the box and reach the conversion exactly as they came.
TEST(QtForm, BreaksEnterTheBoxExactly) {
  struct Case {
    const char* name;
    std::string text;  // pasted over the whole box, or typed after the sample
    bool typed;
  };
  const Case cases[] = {
      {"pasted CR", "==A\r-x", false},
      {"pasted CR LF", "==A\r\n-x\r\n", false},
      {"pasted NEL", "==A\u0085-x", false},
      {"pasted U+2028", "==A\u2028-x", false},
      {"pasted U+2029", "==A\u2029-x", false},
      {"pasted VT", "==A\v-x", false},
      {"pasted U+FDD0 and U+FDD1", "==A\n-x\ufdd0y\ufdd1", false},
      {"one Return typed at the end", "\n", true},
      {"two Returns typed at the end", "\n\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string inBox;
    std::string copied;
    runProgram({[&](QWidget& form) {
                 auto* box = boxOf(form);
                 if (c.typed) {
                   box->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
                   for (char ch : c.text) {
                     if (ch == '\n') QTest::keyClick(box, Qt::Key_Return);
                   }
                 } else {
                   QApplication::clipboard()->setText(QString::fromStdString(c.text));
                   box->selectAll(true);
                   QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                 }
                 inBox = box->text().toStdString();
                 click(form, kSubmit);
               }},
               [&](QDialog& dialog) {
                 QTest::mouseClick(part<QPushButton>(&dialog, "Copy"), Qt::LeftButton);
                 copied = QApplication::clipboard()->text().toStdString();
               });
    const std::string expected = c.typed ? std::string(forwardSample) + c.text : c.text;
    EXPECT_EQ(inBox, expected);
    EXPECT_EQ(copied, test::toMenu(expected));
  }
}

TEST(QtForm, SwapKeepsTheFieldsAndTheOptions) {
  const auto result = runProgram({[](QWidget& form) {
                                    const std::pair<std::string_view, const char*> edits[] = {
                                        {kVersionKey, "v9"},
                                        {kCvarKey, "my_cvar"},
                                        {kPrefix1Key, "\\cf"},
                                        {kPrefix2Key, "\\cn"}};
                                    for (const auto& [key, text] : edits) {
                                      auto* field = part<QLineEdit>(&form, key);
                                      field->selectAll();
                                      QTest::keyClicks(field, text);
                                    }
                                    part<QCheckBox>(&form, kSafeKey)->click();
                                    part<QCheckBox>(&form, kTypedKey)->click();
                                    click(form, kSwap);
                                  },
                                  [](QWidget& form) { click(form, kSwap); },
                                  [](QWidget& form) {
                                    EXPECT_EQ(part<QLineEdit>(&form, kVersionKey)->text(), "v9");
                                    EXPECT_EQ(part<QLineEdit>(&form, kCvarKey)->text(), "my_cvar");
                                    EXPECT_EQ(part<QLineEdit>(&form, kPrefix1Key)->text(), "\\cf");
                                    EXPECT_EQ(part<QLineEdit>(&form, kPrefix2Key)->text(), "\\cn");
                                    EXPECT_TRUE(part<QCheckBox>(&form, kSafeKey)->isChecked());
                                    EXPECT_TRUE(part<QCheckBox>(&form, kTypedKey)->isChecked());
                                    click(form, kSubmit);
                                  }});
  EXPECT_TRUE(result.text.contains("\tOption \"\", \"my_cvar\", \"v9General_0\""))
      << result.text.toStdString();
  EXPECT_TRUE(
      result.text.endsWith("OptionValue v9Varnholt_2{0, \"\\cn--Contact at orvanto on Discord\"}"));
}

// The result window goes away by Esc and by the window manager's close as by
// its Close button, and the program ends.
TEST(QtForm, ResultIsDismissedByEscAndByClosing) {
  const std::function<void(QDialog&)> ways[] = {
      [](QDialog& dialog) {
        QTest::keyClick(part<QWidget>(&dialog, "resultText"), Qt::Key_Escape);
      },
      [](QDialog& dialog) { dialog.close(); },
  };
  for (const auto& dismiss : ways) {
    const auto result = runProgram({[](QWidget& form) { click(form, kSubmit); }}, dismiss);
    EXPECT_TRUE(result.shown);
    EXPECT_EQ(result.inspections, 1);  // gone at the first try
  }
}

TEST(QtForm, KeepEditingKeepsTheFormAndItsText) {
  const auto result = runProgram({[](QWidget& form) {
                                    QTest::keyClicks(boxOf(form), "x");
                                    form.close();  // as the window manager closes it
                                  },
                                  [](QWidget& form) {
                                    EXPECT_TRUE(form.isVisible());
                                    click(form, kSubmit);
                                  }},
                                 {}, {"Keep Editing"});
  EXPECT_EQ(result.questions.size(), 1u);
  EXPECT_TRUE(result.shown);
  EXPECT_TRUE(result.text.endsWith("on Discord\"}")) << result.text.toStdString();
}

TEST(QtForm, ResultTabsCopyExactly) {
  QStringList names;
  QString copiedLink, copiedMenu;
  bool gameDrawn = false;
  runProgram({[](QWidget& form) {
               part<QCheckBox>(&form, kSafeKey)->click();
               boxOf(form)->setText("==New Maps\n-cr\rin field");
               click(form, kSubmit);
             }},
             [&](QDialog& dialog) {
               auto* tabs = part<QTabWidget>(&dialog, "resultTabs");
               for (int i = 0; i < tabs->count(); ++i) names << tabs->tabText(i);
               QTest::mouseClick(part<QPushButton>(&dialog, "Copy"), Qt::LeftButton);
               copiedMenu = QApplication::clipboard()->text();
               tabs->setCurrentIndex(1);
               QTest::mouseClick(part<QPushButton>(&dialog, "Copy"), Qt::LeftButton);
               copiedLink = QApplication::clipboard()->text();
               tabs->setCurrentIndex(2);
               auto* game = part<QWidget>(&dialog, "gameView");
               gameDrawn = game->grab().size().height() > 0;
             });
  EXPECT_EQ(names, (QStringList{"MENUDEF", "CVARINFO and link", "In the game"}));
  EXPECT_TRUE(copiedMenu.contains("OptionValue v1aNew'20Maps_1{0, \"\\cj-cr\"}"))
      << copiedMenu.toStdString();
  EXPECT_TRUE(copiedLink.startsWith("// CVARINFO\nnosave int mod_menudef_changelog = 0;\n"))
      << copiedLink.toStdString();
  EXPECT_TRUE(gameDrawn);
}

// The game tab shows each text where the chosen screen cuts it, and Copy
// takes what it shows.
TEST(QtForm, GameViewCutsForTheChosenEngineAndScreen) {
  QString first, laptop, classic;
  runProgram({[](QWidget& form) {
               boxOf(form)->setText(QString("==S\n-") + QString(70, u'a'));
               click(form, kSubmit);
             }},
             [&](QDialog& dialog) {
               part<QTabWidget>(&dialog, "resultTabs")->setCurrentIndex(2);
               const auto copy = [&] {
                 QTest::mouseClick(part<QPushButton>(&dialog, "Copy"), Qt::LeftButton);
                 return QApplication::clipboard()->text();
               };
               auto* engine = part<QComboBox>(&dialog, "gameEngine");
               auto* screen = part<QComboBox>(&dialog, "gameScreen");
               EXPECT_EQ(engine->currentText(), "GZDoom");
               EXPECT_EQ(screen->currentText(), "1920x1080");
               first = copy();
               screen->setCurrentIndex(screen->findText("1366x768"));
               laptop = copy();
               screen->setCurrentIndex(0);
               engine->setCurrentIndex(engine->findText("Zandronum"));
               classic = copy();
             });
  EXPECT_TRUE(first.contains("\n-" + QString(57, u'a') + "\n")) << first.toStdString();
  EXPECT_TRUE(laptop.contains("\n-" + QString(70, u'a') + "\n")) << laptop.toStdString();
  // Capitals in the IWAD's font, fewer of them.
  EXPECT_TRUE(classic.contains("\n-" + QString(41, u'A') + "\n")) << classic.toStdString();
}

TEST(QtForm, EveryButtonAndOptionIsReachedFromTheKeyboard) {
  runProgram({[](QWidget& form) {
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
      EXPECT_TRUE((button->focusPolicy() & Qt::TabFocus) != 0) << button->text().toStdString();
    }
    const auto* field = part<QLineEdit>(&form, kCvarKey);
    EXPECT_GE(field->maxLength(), 1 << 30);  // a field takes any length
    click(form, kCancel);
  }});
}

// A field holds and copies what it is given, CR and all, at any length.
TEST(QtForm, FieldsKeepAndCopyEveryCharacter) {
  QString copied;
  QString held;
  const QString value = QString("a\rb") + QString(40000, u'x');
  runProgram({[&](QWidget& form) {
    auto* field = part<QLineEdit>(&form, kCvarKey);
    field->setText(value);
    held = field->text();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    copied = QApplication::clipboard()->text();
    click(form, kCancel);
  }});
  EXPECT_EQ(held, value);
  EXPECT_EQ(copied, value);
}

// A million lines pasted into the box and submitted: nothing may crash or go
// missing. It takes long, so it runs by hand:
//   varnholt_qt_tests --gtest_also_run_disabled_tests --gtest_filter='*Million*'
TEST(QtForm, DISABLED_MillionLinePasteAndSubmit) {
  QString pasted;
  for (int i = 0; i < 1'000'000; ++i) {
    pasted += i % 20 == 0 ? QString("==Section%1\n").arg(i / 20)
                          : QString::fromUtf8("-item \u00e9 %1\n").arg(i);
  }
  QElapsedTimer clock;
  const auto result = runProgram({[&](QWidget& form) {
    auto* box = boxOf(form);
    box->selectAll(true);
    QApplication::clipboard()->setText(pasted);
    clock.start();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    std::printf("paste: %lld ms\n", static_cast<long long>(clock.restart()));
    click(form, kSubmit);
  }});
  std::printf("submit to result read: %lld ms\n", static_cast<long long>(clock.elapsed()));
  EXPECT_TRUE(result.shown);
  EXPECT_EQ(result.text.count(u'\n'), 8 + 1'000'000 + 1'000'000);
  EXPECT_TRUE(result.text.endsWith(
      QString::fromUtf8("OptionValue v1aSection49999_19{0, \"\\cj-item \u00e9 999999\"}")));
}

TEST(QtForm, FieldsAreNamedForAssistiveTechnology) {
  runProgram({[](QWidget& form) {
    EXPECT_EQ(form.windowTitle(), "Varnholt v2");
    EXPECT_EQ(QApplication::applicationName(), "varnholt");
    const std::pair<std::string_view, const char*> fields[] = {{kVersionKey, "Version Name"},
                                                               {kCvarKey, "Dummy CVAR"},
                                                               {kPrefix1Key, "Section Prefix"},
                                                               {kPrefix2Key, "Subsection Prefix"}};
    for (const auto& [key, label] : fields) {
      auto* edit = part<QLineEdit>(&form, key);
      EXPECT_EQ(edit->accessibleName(), label);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
      ASSERT_NE(accessible, nullptr);
      EXPECT_EQ(accessible->text(QAccessible::Name), label);
    }
    EXPECT_EQ(boxOf(form)->accessibleName(), "Changelog");
    // Every label is shown whole, the longest too.
    for (QLabel* label : form.findChildren<QLabel*>()) {
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
          << label->text().toStdString();
      EXPECT_GE(label->width(), 15 * label->fontMetrics().averageCharWidth());
    }
    click(form, kCancel);
  }});
}

GameMenuView* previewOf(QWidget& form) {
  auto* view = dynamic_cast<GameMenuView*>(part<QWidget>(&form, kPreviewKey));
  EXPECT_NE(view, nullptr);
  return view;
}

// The preview's rows as a screen reader reads them, and the row it reads as
// selected (the cursor's).
QStringList previewRows(QWidget& form) { return shownText(*previewOf(form)).split(u'\n'); }

QString markedPreviewRow(QWidget& form) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(previewOf(form));
  QAccessibleTextInterface* text = accessible->textInterface();
  if (text == nullptr || text->selectionCount() != 1) return {};
  int start = 0;
  int end = 0;
  text->selection(0, &start, &end);
  return text->text(start, end);
}

bool previewShows(QWidget& form, const QString& row) {
  return until([&] { return previewRows(form).contains(row); });
}

void choose(QWidget& form, std::string_view key, const QString& option) {
  auto* choice = part<QComboBox>(&form, key);
  choice->setCurrentIndex(choice->findText(option));
}

// The preview redraws as the user types, picks an engine or a screen and
// moves the cursor, and a double-clicked row takes the cursor to its line.
// The form acts on each step once it returns, so each check is a step of its
// own after the one that acts.
TEST(QtForm, GamePreviewFollowsTypingChoicesAndTheCursor) {
  const QString row70 = "-" + QString(70, u'a');
  const QString row57 = "-" + QString(57, u'a');  // GZDoom on 1920x1080, the first usual screen
  struct Shown {
    bool typed = false, gzdoom = false, marked = false, classic = false, laptop = false;
    int lineAfterDoubleClick = -1, lineAfterEnter = -1;
    bool previewFocused = false;
  } shown;
  runProgram({[&](QWidget& form) {
                auto* box = boxOf(form);
                box->selectAll(true);
                QTest::keyClicks(box, "==S");
                QTest::keyClick(box, Qt::Key_Return);
                QTest::keyClicks(box, row70);
                QTest::keyClick(box, Qt::Key_Return);
                QTest::keyClicks(box, "-b");
              },
              rest,
              [&](QWidget& form) {
                shown.typed = previewShows(form, "-b");
                shown.gzdoom = previewShows(form, row57);
                boxOf(form)->setCursorPosition(1, 5);
              },
              rest,
              [&](QWidget& form) {
                shown.marked = until([&] { return markedPreviewRow(form) == row57; });
                choose(form, kEngineKey, "Zandronum");
              },
              rest,
              [&](QWidget& form) {
                // Capitals in the IWAD's font, fewer of them.
                shown.classic = previewShows(form, "-" + QString(41, u'A'));
                choose(form, kEngineKey, "GZDoom");
                choose(form, kScreenKey, "1366x768");
              },
              rest,
              [&](QWidget& form) {
                shown.laptop = previewShows(form, row70);  // a smaller scale shows it whole
                GameMenuView* preview = previewOf(form);
                const auto last = static_cast<int>(previewRows(form).indexOf("-b"));
                QTest::mouseDClick(preview->viewport(), Qt::LeftButton, {},
                                   preview->rowRect(last).center());
              },
              [&](QWidget& form) { shown.lineAfterDoubleClick = cursorLineOf(*boxOf(form)); }, rest,
              [&](QWidget& form) {
                // By keyboard: Ctrl+Tab from the box, up from the cursor's
                // row, and Enter.
                GameMenuView* preview = previewOf(form);
                QTest::keyClick(boxOf(form), Qt::Key_Tab, Qt::ControlModifier);
                shown.previewFocused = QApplication::focusWidget() == preview;
                preview->setFocus();
                QTest::keyClick(preview, Qt::Key_Up);
                QTest::keyClick(preview, Qt::Key_Return);
              },
              [&](QWidget& form) {
                shown.lineAfterEnter = cursorLineOf(*boxOf(form));
                boxOf(form)->setText("");
                click(form, kCancel);
              }});
  EXPECT_TRUE(shown.typed);
  EXPECT_TRUE(shown.gzdoom);
  EXPECT_TRUE(shown.marked);
  EXPECT_TRUE(shown.classic);
  EXPECT_TRUE(shown.laptop);
  EXPECT_EQ(shown.lineAfterDoubleClick, 2);
  EXPECT_TRUE(shown.previewFocused);
  EXPECT_EQ(shown.lineAfterEnter, 1);
}

// A changelog opened from a file is saved back with Ctrl+S exactly as the
// box holds it, and leaving with unsaved changes asks first.
TEST(QtForm, OpenedFileIsSavedExactlyAndLeavingAsksFirst) {
  struct Case {
    std::vector<std::string> answers;  // to Submit's question, and to Cancel's
    bool resultShown;                  // Submit went on
    bool secondSaved;                  // the file holds the second edit
  };
  const Case cases[] = {{{"Save"}, true, true},
                        {{"Don't Save"}, true, false},
                        {{"Cancel", "Don't Save"}, false, false}};
  const auto folder = std::filesystem::temp_directory_path() /
                      ("varnholt-save-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(folder);
  const auto path = folder / "changelog.txt";
  // Every break kind, a tab and a character beyond the BMP.
  const std::string first = "==A\r\n-x\tx\n-\xF0\x9F\x98\x80\r-end\r\n";
  const std::string second = first + "-more";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    std::ofstream(path, std::ios::binary) << "==Old\n-y";
    QString openedTitle, editedTitle, savedTitle;
    std::string afterCtrlS;
    std::vector<Step> steps{[&](QWidget& form) {
                              openedTitle = form.windowTitle();
                              boxOf(form)->setText(QString::fromUtf8(
                                  first.data(), static_cast<qsizetype>(first.size())));
                            },
                            rest,
                            [&](QWidget& form) {
                              editedTitle = form.windowTitle();
                              QTest::keyClick(boxOf(form), Qt::Key_S, Qt::ControlModifier);
                            },
                            rest,  // a shortcut clicks its button a moment later
                            [&](QWidget& form) {
                              savedTitle = form.windowTitle();
                              afterCtrlS = test::fileBytes(path);
                              auto* box = boxOf(form);
                              box->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
                              QTest::keyClicks(box, "-more");
                              click(form, kSubmit);
                            }};
    // Kept editing: the form stays, and Cancel asks again.
    if (!c.resultShown) steps.push_back([](QWidget& form) { click(form, kCancel); });
    const auto result = runProgram(steps, {}, c.answers, path.string());
    EXPECT_EQ(openedTitle, "changelog.txt - Varnholt v2");
    EXPECT_EQ(editedTitle, "changelog.txt * - Varnholt v2");
    EXPECT_EQ(savedTitle, "changelog.txt - Varnholt v2");
    EXPECT_EQ(afterCtrlS, first);
    ASSERT_FALSE(result.questions.empty());
    EXPECT_EQ(result.questions.front(), "Save the changes to changelog.txt?");
    EXPECT_EQ(result.shown, c.resultShown);
    EXPECT_EQ(test::fileBytes(path), c.secondSaved ? second : first);
    EXPECT_FALSE(result.closedByWatcher);
  }
  std::filesystem::remove_all(folder);
}

// The window can be resized: wide, the game stands beside the box; narrow,
// below it. Every problem's message can be read whole, and the list's rows
// are reached by keyboard.
TEST(QtForm, WindowResizesAndProblemsReadWhole) {
  Qt::Orientation wide = Qt::Vertical, narrow = Qt::Horizontal;
  QStringList messages, tooltips;
  int keyedRow = -1;
  runProgram({[&](QWidget& form) {
                EXPECT_LT(form.minimumWidth(), 1000);
                EXPECT_GT(form.maximumWidth(), 4000);
                auto* split = part<QSplitter>(&form, "boxRow");
                form.resize(1600, 900);
                until([&] { return split->orientation() == Qt::Horizontal; });
                wide = split->orientation();
                form.resize(900, 700);
                until([&] { return split->orientation() == Qt::Vertical; });
                narrow = split->orientation();
                boxOf(form)->setText("==New Maps\n-\"quoted\"\n==Co-op\n-" + QString(300, u'w') +
                                     "\\q");
              },
              rest, untilProblemsShown,
              [&](QWidget& form) {
                auto* list = part<QListWidget>(&form, kProblemsKey);
                for (int i = 0; i < list->count(); ++i) {
                  messages << list->item(i)->text();
                  tooltips << list->item(i)->toolTip();
                }
                list->setFocus();
                list->setCurrentRow(0);
                QTest::keyClick(list, Qt::Key_Down);
                keyedRow = list->currentRow();
                boxOf(form)->setText("");
                click(form, kCancel);
              }});
  EXPECT_EQ(wide, Qt::Horizontal);
  EXPECT_EQ(narrow, Qt::Vertical);
  ASSERT_GE(messages.size(), 3);
  EXPECT_EQ(tooltips, messages);
  EXPECT_TRUE(messages.front().endsWith("or turn on safe identifiers."))
      << messages.front().toStdString();
  EXPECT_EQ(keyedRow, 1);
}

// The lines of a file.
std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// F5 starts the engine found on the PATH, here a stand-in that notes its
// arguments and keeps the files it was given, on the pk3 that --pk3
// writes, and the try's folder goes once the game has ended; an engine that
// stops on a script error has it listed first among the problems.
// F5 on a changelog that stops the engine asks first; tried as it is, the
// stand-in engine stops in each engine's way, and the problem list says so:
// with the engine's words where it gives them, else naming the line the
// checker knows, also when the engine waits on its own dialog first.
TEST(QtForm, TriesTheChangelogInTheGameWithF5) {
  const auto base = std::filesystem::temp_directory_path() /
                    ("varnholt-qt-try-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "bin");
  std::filesystem::create_symlink(VARNHOLT_STANDIN_ENGINE, base / "bin" / "gzdoom");
  const std::string pathBefore = qEnvironmentVariable("PATH").toStdString();
  setenv("PATH", ((base / "bin").string() + ":" + pathBefore).c_str(), 1);
  // The PATH, the stand-in's settings and the folder as they were, however
  // the test ends.
  const struct Undo {
    const std::string& path;
    const std::filesystem::path& folder;
    ~Undo() {
      setenv("PATH", path.c_str(), 1);
      unsetenv("VARNHOLT_STANDIN_RECORD");
      unsetenv("VARNHOLT_STANDIN_ERROR");
      unsetenv("VARNHOLT_STANDIN_MODE");
      std::filesystem::remove_all(folder);
    }
  } undo{pathBefore, base};
  const std::string changelog = "==New Maps\n-Added MAP01";
  const std::string words =
      " (status 255): Script error, \"changelog.pk3:menudef.changelog\" line 7: Expected '{'";
  const std::string noWords =
      " (status 255): the engine said nothing of why here (GZDoom and UZDoom show it in a window "
      "of their own); the likely cause: line 1: the section name \"New Maps\"";
  struct Case {
    const char* name;
    const char* mode;    // the stand-in's, or none for an engine that loads it
    std::string listed;  // what the row says after kGameStopped (its start, without words)
  };
  const Case cases[] = {
      {"loads", nullptr, ""},
      {"Zandronum", "zandronum", words},
      {"GZDoom without a dialog", "gzdoom-nobox", words},
      {"GZDoom's own dialog", "gzdoom-dialog", noWords},
      {"GZDoom with kdialog", "gzdoom-kdialog", noWords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto record = base / "record";
    std::filesystem::remove_all(record);
    std::filesystem::create_directories(record);
    setenv("VARNHOLT_STANDIN_RECORD", record.c_str(), 1);
    if (c.mode != nullptr) {
      setenv("VARNHOLT_STANDIN_ERROR", "Expected '{'", 1);
      setenv("VARNHOLT_STANDIN_MODE", c.mode, 1);
    } else {
      unsetenv("VARNHOLT_STANDIN_ERROR");
    }
    bool started = false;
    std::filesystem::path folder;
    const auto folderGone = [&] { return !folder.empty() && !std::filesystem::exists(folder); };
    QString listed;
    std::size_t listedLine = 0;
    const auto listedNow = [&](QWidget& form) {
      auto* list = part<QListWidget>(&form, kProblemsKey);
      listed = list->count() > 0 ? list->item(0)->text() : QString();
      listedLine = list->count() > 0 ? list->item(0)->data(Qt::UserRole).toULongLong() : 0;
      return listed.startsWith(QString::fromUtf8(kGameStopped));
    };
    const bool dialog = c.mode != nullptr && std::string_view(c.mode) == "gzdoom-dialog";
    bool stillRunning = false;  // GZDoom's way: running on while its dialog is open
    bool exited = false;
    std::vector<Step> steps{[&](QWidget& form) {
      boxOf(form)->setText(QString::fromStdString(changelog));
      QTest::keyClick(&form, Qt::Key_F5);
    }};
    // The question is answered, the engine starts, and the form learns of
    // its end, between steps, a few times a second: a step that waited
    // long would hold the form's own loop.
    for (int i = 0; i < 60; ++i) {
      steps.push_back([&](QWidget& form) {
        if (!started && std::filesystem::exists(record / "done")) {
          started = true;
          const auto arguments = linesOf(record / "arguments");
          if (arguments.size() > 1) folder = std::filesystem::path(arguments[1]).parent_path();
        }
        if (dialog && !exited && std::filesystem::exists(record / "dialog")) {
          QTest::qWait(600);  // longer than the form takes to look
          stillRunning = !folderGone() && !listedNow(form);
          std::ofstream(record / "exit").put('\n');  // its Exit
          exited = true;
        }
        const bool seen = folderGone() && (c.mode == nullptr || listedNow(form));
        if (!seen) QTest::qWait(100);
      });
    }
    steps.push_back([&](QWidget& form) {
      listedNow(form);
      click(form, kCancel);
    });
    const ShownResult shown = runProgram(steps, {}, {std::string(kTryAsItIs), "Discard"});
    ASSERT_EQ(shown.questions.size(), 2u);
    EXPECT_EQ(shown.questions[0].toStdString(), kWillStopTitle);
    ASSERT_TRUE(started) << "the stand-in engine did not start";
    const auto arguments = linesOf(record / "arguments");
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[0], "-file");
    EXPECT_TRUE(arguments[1].ends_with("/changelog.pk3")) << arguments[1];
    EXPECT_EQ(arguments[2], "+openmenu");
    EXPECT_EQ(arguments[3], "v1aChangelog");
    EXPECT_EQ(test::fileBytes(record / "changelog.pk3"), test::converterPk3(changelog));
    EXPECT_TRUE(folderGone()) << "the try's folder outlived the game";
    if (dialog) {
      EXPECT_TRUE(stillRunning) << "the stand-in did not wait on its dialog";
    }
    if (c.listed.empty()) {
      EXPECT_FALSE(listed.startsWith(QString::fromUtf8(kGameStopped))) << listed.toStdString();
    } else {
      EXPECT_TRUE(listed.toStdString().starts_with(std::string(kGameStopped) + c.listed))
          << listed.toStdString();
      EXPECT_EQ(listedLine, c.listed == noWords ? 1u : 0u);
    }
  }
}

// A problem that an option mends has a button for it on its row; pressing
// it turns the option on and the problem goes.
TEST(QtForm, AProblemRowTurnsOnWhatMendsIt) {
  bool checkedAfter = false;
  int mendsBefore = 0;
  int mendsAfter = -1;
  const auto mends = [](QWidget& form) {
    return static_cast<int>(part<QListWidget>(&form, kProblemsKey)
                                ->findChildren<QPushButton*>(QString::fromUtf8(kTurnOnSafe))
                                .size());
  };
  runProgram({[&](QWidget& form) { boxOf(form)->setText("==New Maps\n-Added MAP01"); }, rest,
              untilProblemsShown,
              [&](QWidget& form) {
                until([&] { return mends(form) > 0; });
                mendsBefore = mends(form);
                auto* list = part<QListWidget>(&form, kProblemsKey);
                auto buttons = list->findChildren<QPushButton*>(QString::fromUtf8(kTurnOnSafe));
                if (!buttons.empty()) {
                  EXPECT_FALSE(buttons.front()->accessibleDescription().isEmpty());
                  // In sight, at the row's right end.
                  const QRect shown = buttons.front()->rect().translated(
                      buttons.front()->mapTo(list->viewport(), QPoint()));
                  EXPECT_TRUE(list->viewport()->rect().contains(shown));
                  QTest::mouseClick(buttons.front(), Qt::LeftButton);
                }
              },
              rest,
              [&](QWidget& form) {
                until([&] { return mends(form) == 0; });
                mendsAfter = mends(form);
                checkedAfter = part<QCheckBox>(&form, kSafeKey)->isChecked();
                click(form, kCancel);
              }},
             {}, {"Discard"});
  EXPECT_EQ(mendsBefore, 1);
  EXPECT_EQ(mendsAfter, 0);
  EXPECT_TRUE(checkedAfter);
}

// The form's choices and the window's size come back at the next start;
// the text fields and the changelog do not.
TEST(QtForm, ChoicesAndSizeSurviveARestart) {
  const QString engine = "Zandronum";
  QSize size;
  runProgram({[&](QWidget& form) {
    part<QComboBox>(&form, kEngineKey)->setCurrentText(engine);
    part<QComboBox>(&form, kScreenKey)->setCurrentText("1366x768");
    part<QCheckBox>(&form, kWrapKey)->setChecked(true);
    part<QLineEdit>(&form, kModKey)->setText("/mods/mine.pk3");
    part<QLineEdit>(&form, kVersionKey)->setText("v9");
    form.resize(form.size() - QSize(40, 30));
    size = form.size();
    click(form, kCancel);
  }});
  QString kept[5];
  QSize keptSize;
  keepChoicesOnce = true;
  runProgram({[&](QWidget& form) {
    kept[0] = part<QComboBox>(&form, kEngineKey)->currentText();
    kept[1] = part<QComboBox>(&form, kScreenKey)->currentText();
    kept[2] = part<QCheckBox>(&form, kWrapKey)->isChecked() ? "1" : "0";
    kept[3] = part<QLineEdit>(&form, kModKey)->text();
    kept[4] = part<QLineEdit>(&form, kVersionKey)->text();
    keptSize = form.size();
    click(form, kCancel);
  }});
  EXPECT_EQ(kept[0], engine);
  EXPECT_EQ(kept[1], "1366x768");
  EXPECT_EQ(kept[2], "1");
  EXPECT_EQ(kept[3], "/mods/mine.pk3");
  EXPECT_EQ(kept[4], "v1a");
  EXPECT_EQ(keptSize, size);
}

}  // namespace
}  // namespace varnholt::gui

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // What the program keeps between sessions goes to a folder of the tests'
  // own, never to the user's settings.
  const auto settings =
      std::filesystem::temp_directory_path() / ("varnholt-qt-settings-" + std::to_string(getpid()));
  std::filesystem::remove_all(settings);
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings.string()));
  const struct Gone {
    const std::filesystem::path& folder;
    ~Gone() { std::filesystem::remove_all(folder); }
  } gone{settings};
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
