/*
 * Checks the conversion from changelog to MENUDEF against exact expected text: a worked example, a
 * table of edge cases built from one shared head and foot, settings that pass through unchanged,
 * counters past nine, and streamed output that must match the whole-text result. Each changelog
 * line becomes either a StaticText row (an empty line) or an Option row naming an identifier. Each
 * identifier also gets an OptionValue list, and these lists follow the menu's closing brace.
 */
#include "engine/changelog_to_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace varnholt {
namespace {

using test::joined;
using test::toMenu;

// Two sections, each numbering its identifiers from 0; the empty line between them gives a
// StaticText row and uses no number.
const std::string kWorkedChangelog =
    joined({"==General", "-Enter your changelog", "", "==Varnholt", "-Made by Orvanto"});

// The menu frame under the default settings (version name "v1a"); kHead has no final line break,
// which menuOf and the empty-content case add.
const std::string kHead = joined({
    "OptionMenu \"v1aChangelog\"",
    "{",
    "\tTitle \"v1a Changelog\"",
    "\tStaticText \"===============================================================\",1",
    "\tStaticText \"\"",
});
const std::string kFoot = joined({
    "\tStaticText \"\"",
    "\tStaticText \"===============================================================\",1",
    "}",
    "",
});

// Builds the expected default-settings menu: each entry on its own line between head and foot, and
// each value list after the foot, preceded by a line break, so the text ends right after the last
// value list, as in the worked example.
std::string menuOf(std::initializer_list<std::string_view> entries,
                   std::initializer_list<std::string_view> valueLists) {
  std::string text = kHead + "\n";
  for (std::string_view entry : entries) (text += entry) += '\n';
  text += kFoot;
  for (std::string_view valueList : valueLists) (text += '\n') += valueList;
  return text;
}

// One Option row on the default console variable; the identifier goes in as given, so cases can
// hold spaces, quotes and "=" in it.
std::string option(std::string_view identifier) {
  return "\tOption \"\", \"mod_menudef_changelog\", \"" + std::string(identifier) + "\"";
}

TEST(ChangelogToMenu, WorkedExample) {
  const std::string expected = joined({
      "OptionMenu \"v1aChangelog\"",
      "{",
      "\tTitle \"v1a Changelog\"",
      "\tStaticText \"===============================================================\",1",
      "\tStaticText \"\"",
      "\tOption \"\", \"mod_menudef_changelog\", \"v1aGeneral_0\"",
      "\tOption \"\", \"mod_menudef_changelog\", \"v1aGeneral_1\"",
      "\tStaticText \"\"",
      "\tOption \"\", \"mod_menudef_changelog\", \"v1aVarnholt_0\"",
      "\tOption \"\", \"mod_menudef_changelog\", \"v1aVarnholt_1\"",
      "\tStaticText \"\"",
      "\tStaticText \"===============================================================\",1",
      "}",
      "",
      "OptionValue v1aGeneral_0{0, \"\\cg==General\"}",
      "OptionValue v1aGeneral_1{0, \"\\cj-Enter your changelog\"}",
      "OptionValue v1aVarnholt_0{0, \"\\cg==Varnholt\"}",
      "OptionValue v1aVarnholt_1{0, \"\\cj-Made by Orvanto\"}",
  });
  EXPECT_EQ(toMenu(kWorkedChangelog), expected);
}

struct MenuCase {
  const char* name;
  std::string changelog;
  std::string menu;
};

// Rules the table pins down: marks come off a section line in pairs ("===A" is named "=A", "====B"
// is "B"); "==" inside a line makes it a section whose name loses them ("-a == b" gives "-a  b");
// an empty line takes no number; items before any section count from 1, as if an unnamed header
// had taken 0; a repeated section name repeats its identifiers; quotes and backslashes are not
// escaped.
const MenuCase kMenuCases[] = {
    {"empty content is head and foot", "", kHead + "\n" + kFoot},
    {"empty lines only give static rows and no value lists", "\n\n",
     menuOf({"\tStaticText \"\"", "\tStaticText \"\""}, {})},
    {"odd marks stay in the name", "===A",
     menuOf({option("v1a=A_0")}, {"OptionValue v1a=A_0{0, \"\\cg===A\"}"})},
    {"four marks leave the name", "====B",
     menuOf({option("v1aB_0")}, {"OptionValue v1aB_0{0, \"\\cg====B\"}"})},
    {"marks in the middle make a section", joined({"==S", "-x", "-a == b", "-y"}),
     menuOf(
         {option("v1aS_0"), option("v1aS_1"), option("v1a-a  b_0"), option("v1a-a  b_1")},
         {"OptionValue v1aS_0{0, \"\\cg==S\"}", "OptionValue v1aS_1{0, \"\\cj-x\"}",
          "OptionValue v1a-a  b_0{0, \"\\cg-a == b\"}", "OptionValue v1a-a  b_1{0, \"\\cj-y\"}"})},
    {"blanks are an item", joined({"==S", "   "}),
     menuOf({option("v1aS_0"), option("v1aS_1")},
            {"OptionValue v1aS_0{0, \"\\cg==S\"}", "OptionValue v1aS_1{0, \"\\cj   \"}"})},
    {"same name twice repeats identifiers", joined({"==A", "-x", "==A", "-y"}),
     menuOf({option("v1aA_0"), option("v1aA_1"), option("v1aA_0"), option("v1aA_1")},
            {"OptionValue v1aA_0{0, \"\\cg==A\"}", "OptionValue v1aA_1{0, \"\\cj-x\"}",
             "OptionValue v1aA_0{0, \"\\cg==A\"}", "OptionValue v1aA_1{0, \"\\cj-y\"}"})},
    {"marks alone are an unnamed section",
     "==", menuOf({option("v1a_0")}, {"OptionValue v1a_0{0, \"\\cg==\"}"})},
    {"empty lines before the first section", joined({"", "", "==S"}),
     menuOf({"\tStaticText \"\"", "\tStaticText \"\"", option("v1aS_0")},
            {"OptionValue v1aS_0{0, \"\\cg==S\"}"})},
    {"empty lines keep the counter", joined({"==S", "-a", "", "-b"}),
     menuOf({option("v1aS_0"), option("v1aS_1"), "\tStaticText \"\"", option("v1aS_2")},
            {"OptionValue v1aS_0{0, \"\\cg==S\"}", "OptionValue v1aS_1{0, \"\\cj-a\"}",
             "OptionValue v1aS_2{0, \"\\cj-b\"}"})},
    {"items before the first section form an unnamed section", joined({"-x", "-y", "==S"}),
     menuOf({option("v1a_1"), option("v1a_2"), option("v1aS_0")},
            {"OptionValue v1a_1{0, \"\\cj-x\"}", "OptionValue v1a_2{0, \"\\cj-y\"}",
             "OptionValue v1aS_0{0, \"\\cg==S\"}"})},
    {"quotes and backslashes pass unescaped", joined({"==\"Q\"", "-a\\b"}),
     menuOf({option("v1a\"Q\"_0"), option("v1a\"Q\"_1")},
            {"OptionValue v1a\"Q\"_0{0, \"\\cg==\"Q\"\"}",
             "OptionValue v1a\"Q\"_1{0, \"\\cj-a\\b\"}"})},
    {"non-ASCII names and texts", joined({"==Neuigkeiten \u00e4\u20ac", "-\U0001F600"}),
     menuOf({option("v1aNeuigkeiten \u00e4\u20ac_0"), option("v1aNeuigkeiten \u00e4\u20ac_1")},
            {"OptionValue v1aNeuigkeiten \u00e4\u20ac_0{0, \"\\cg==Neuigkeiten \u00e4\u20ac\"}",
             "OptionValue v1aNeuigkeiten \u00e4\u20ac_1{0, \"\\cj-\U0001F600\"}"})},
};

TEST(ChangelogToMenu, EdgeCases) {
  for (const auto& c : kMenuCases) {
    // Names the failing case, since every case runs in this one test.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toMenu(c.changelog), c.menu);
  }
}

// An empty version name leaves a bare "Changelog" menu name and a title with a leading blank; a
// console variable with a blank and an empty item prefix are used as they stand.
TEST(ChangelogToMenu, SettingsAreCopiedVerbatim) {
  ConversionSettings settings;
  settings.versionName = "";
  settings.cvar = "my cvar";
  settings.prefix1 = "[S]";
  settings.prefix2 = "";
  const std::string menu = toMenu(joined({"==A", "-x"}), settings);
  // Compares only up to the line break that ends the Title line.
  EXPECT_EQ(menu.substr(0, menu.find('\n', menu.find("Title"))),
            "OptionMenu \"Changelog\"\n{\n\tTitle \" Changelog\"");
  EXPECT_NE(menu.find("\tOption \"\", \"my cvar\", \"A_0\"\n\tOption \"\", \"my cvar\", \"A_1\"\n"),
            std::string::npos);
  EXPECT_TRUE(menu.ends_with("\nOptionValue A_0{0, \"[S]==A\"}\nOptionValue A_1{0, \"-x\"}"));
}

// Twelve items after the header bring the counter to 12; it is checked as the last Option row
// (right before the foot's StaticText) and as the last value list.
TEST(ChangelogToMenu, CountersGoPastOneDigit) {
  std::string changelog = "==S";
  for (int i = 0; i < 12; ++i) changelog += "\n-i";
  const std::string menu = toMenu(changelog);
  EXPECT_NE(menu.find("\"v1aS_12\"\n\tStaticText"), std::string::npos);
  EXPECT_TRUE(menu.ends_with("OptionValue v1aS_12{0, \"\\cj-i\"}"));
}

// A large changelog with CRLF after the section lines and non-ASCII item text; pieces are joined
// as they arrive and must equal the whole-text result.
TEST(ChangelogToMenu, StreamingGivesTheSameText) {
  std::string changelog;
  for (int section = 0; section < 2000; ++section) {
    changelog += "==Section " + std::to_string(section) + "\r\n";
    for (int item = 0; item < 20; ++item)
      changelog += "-item \u00e9 " + std::to_string(item) + "\n";
    changelog += "\n";
  }
  std::string streamed;
  std::size_t pieces = 0;
  streamChangelogToMenu({}, splitContentLines(changelog), [&](std::string_view piece) {
    streamed += piece;
    ++pieces;
  });
  EXPECT_EQ(streamed, toMenu(changelog));
  // More than one piece shows that the output was handed over in parts rather than as one block at
  // the end.
  EXPECT_GT(pieces, 1u);
}

}  // namespace
}  // namespace varnholt
