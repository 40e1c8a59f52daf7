// The changelog written into a mod: the three files come out right, every
// other entry of a pk3 keeps its bytes, a second run changes nothing, and
// every failure leaves the old file as it was, with a clear message. The
// zips are built and read back with Python's zipfile, not with the library
// the converter uses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/convert.h"
#include "mod/mod_archive.h"
#include "tests/test_support.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;

// The double quote and the backslash check the escaping in the written menudef; the three lines
// become value lists numbered 0 to 2 under one section.
const std::string kChangelog = "==New Maps\n-Added MAP01 \"The Gate\"\n-Fixed C:\\Games paths\n";

// Binary mode keeps LF bytes as written; the file is replaced whole, and a failed open goes
// unreported.
void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A JSON string literal for `text`.
std::string quoted(const std::string& text) {
  // Only the double quote, the backslash and LF are escaped, which covers every name, text and
  // comment built in these tests.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The fields go to the tool in the JSON layout: the entry's name, its contents, its compression
// method by name, its comment, and its zip64 flag.
struct Entry {
  Entry(std::string n, std::string t, std::string m = "deflated", std::string c = "")
      : name(std::move(n)), text(std::move(t)), method(std::move(m)), comment(std::move(c)) {}
  std::string name, text, method, comment;
  bool zip64 = false;
};

// Each test gets a fresh folder holding CHANGELOG.txt. It also gets helpers that build and read
// zips through the Python tool and run the command line on that changelog.
class ModArchive : public testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id and test name, so tests and concurrent runs never share
    // one. It is removed first in case an earlier run left it behind.
    dir_ = fs::temp_directory_path() /
           ("varnholt-mod-" + std::to_string(getpid()) + "-" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write(dir_ / "CHANGELOG.txt", kChangelog);
  }
  void TearDown() override {
    // Owner rights are added on the folder first, so remove_all can list and delete what is in it.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  fs::path path(const std::string& name) const { return dir_ / name; }

  // Python's zipfile, through the helper beside the tests.
  std::string tool(const std::string& arguments) const {
    // Output goes to one file in the test folder, overwritten on each call; a nonzero exit fails
    // the test with the command shown.
    const fs::path out = dir_ / "tool.out";
    const std::string command = "python3 " + std::string(VARNHOLT_SOURCE_DIR) +
                                "/tests/zip_tool.py " + arguments + " > " + out.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return test::fileBytes(out);
  }

  void makeZip(const std::string& name, const std::vector<Entry>& entries,
               const std::string& comment = "") const {
    // The layout is {"comment": ..., "entries": [...]}, each entry an object with name, text,
    // method, comment and zip64, and commas only between entries.
    std::string layout = "{\"comment\": " + quoted(comment) + ", \"entries\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      if (i > 0) layout += ", ";
      layout += "{\"name\": " + quoted(e.name) + ", \"text\": " + quoted(e.text) +
                ", \"method\": " + quoted(e.method) + ", \"comment\": " + quoted(e.comment) +
                ", \"zip64\": " + (e.zip64 ? "true" : "false") + "}";
    }
    write(dir_ / "entries.json", layout + "]}");
    // The tool reads entries.json and writes the archive at path(name), replacing any file there.
    tool("make " + path(name).string() + " " + (dir_ / "entries.json").string());
  }

  // One line per entry, with its raw bytes, then the archive's comment.
  std::vector<std::string> dump(const std::string& name) const {
    // The output is split on LF; each entry's line holds "name": "..." as the tests below search
    // for, and the last line is the archive's comment.
    std::istringstream lines(tool("dump " + path(name).string()));
    std::vector<std::string> result;
    for (std::string line; std::getline(lines, line);) result.push_back(line);
    return result;
  }

  struct Result {
    int status;
    std::string out, err;
  };
  // args is taken by value, so adding the changelog path as the last argument leaves the caller's
  // list alone. stdin is empty, and status, stdout and stderr are returned together.
  Result convert(std::vector<std::string> args) const {
    args.push_back(path("CHANGELOG.txt").string());
    std::istringstream in;
    std::ostringstream out, err;
    const int status = cli::run(args, in, out, err);
    return {status, out.str(), err.str()};
  }

  // The text of one entry, by Python.
  std::string entryText(const std::string& zip, const std::string& entry) const {
    return tool("cat " + path(zip).string() + " " + entry);
  }

  // Set in SetUp and used by every helper to place its files.
  fs::path dir_;
};

// Mixes deflated and stored entries, with and without comments, so the test can see that every
// kind survives; four entries make dump give five lines.
const std::vector<Entry> kMod = {
    {"MENUDEF.txt", "AddOptionMenu \"OptionsMenu\" { StaticText \"My mod\" }\n", "deflated",
     "the mod's own menus"},
    {"zscript.zs", "version \"4.10\"\n", "stored", ""},
    {"sprites/MYSPA0.png", std::string(300, 'x'), "deflated", ""},
    {"cvarinfo.txt", "server int mymod_power = 1;\n", "stored", "settings"},
};

TEST_F(ModArchive, WritesTheThreeFilesAndKeepsEveryOtherEntry) {
  // The same checks run on a plain zip and on one with zip64 set on every entry.
  for (const bool zip64 : {false, true}) {
    SCOPED_TRACE(zip64 ? "Zip64" : "plain zip");
    std::vector<Entry> entries = kMod;
    for (Entry& e : entries) e.zip64 = zip64;
    makeZip("mod.pk3", entries, "a comment for the whole archive");
    const auto before = dump("mod.pk3");

    const auto result =
        convert({"--into", path("mod.pk3").string(), "--engine=gzdoom,zandronum",
                 "--safe-identifiers", "--as-typed", "--wrap", "--version-name=mymod2"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const auto after = dump("mod.pk3");
    // Worked: 4 entries plus the comment line give 5 lines before and 8 after. The new entries sit
    // at 4, 5 and 6, in the order menudef, cvarinfo, keyconf, and the comment stays last.
    ASSERT_EQ(after.size(), before.size() + 3);
    // The mod's entries come first, each as it was, and the archive keeps its comment.
    for (std::size_t i = 0; i + 1 < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(after.back(), before.back());
    for (std::size_t i = 0; i < 3; ++i) {
      // Index before.size() - 1 + i walks the three added lines, which begin where the comment
      // line used to be.
      const std::string name = std::string(i == 0   ? mod::kMenudefName
                                           : i == 1 ? mod::kCvarinfoName
                                                    : mod::kKeyconfName);
      EXPECT_NE(after[before.size() - 1 + i].find("\"name\": \"" + name + "\""), std::string::npos)
          << after[before.size() - 1 + i];
    }

    const std::string menudef = entryText("mod.pk3", "menudef.changelog");
    EXPECT_TRUE(menudef.starts_with(mod::kOwnMark));
    // The changelog's third line is index 2 of section "New Maps", spelled New'20Maps under
    // --safe-identifiers, and its backslash is written doubled.
    EXPECT_TRUE(
        menudef.ends_with("OptionValue mymod2New'20Maps_2{0, \"\\cj-Fixed C:\\\\Games paths\"}"))
        << menudef;
    EXPECT_EQ(menudef.find("AddOptionMenu"), std::string::npos) << "Zandronum has no AddOptionMenu";
    // With this engine list the variable is declared user noarchive; the folder test, run without
    // engine flags, gets nosave instead.
    EXPECT_EQ(entryText("mod.pk3", "cvarinfo.changelog"),
              std::string(mod::kOwnMark) + "user noarchive int mod_menudef_changelog = 0;\n");
    // Both the key section and the menu name are built from --version-name.
    EXPECT_EQ(entryText("mod.pk3", "keyconf.changelog"),
              std::string(mod::kOwnMark) +
                  "addkeysection \"mymod2 Changelog\" mymod2ChangelogKeys\n"
                  "addmenukey \"Show the mymod2 changelog\" \"openmenu mymod2Changelog\"\n");

    // A second run gives the same file, byte for byte.
    const std::string once = test::fileBytes(path("mod.pk3"));
    // The run replaces its own three entries instead of adding more, so the archive must come out
    // identical.
    EXPECT_EQ(convert({"--into", path("mod.pk3").string(), "--engine=gzdoom,zandronum",
                       "--safe-identifiers", "--as-typed", "--wrap", "--version-name=mymod2"})
                  .status,
              0);
    EXPECT_EQ(test::fileBytes(path("mod.pk3")), once);
  }
}

// Five inputs that must each be refused: not a zip, a damaged directory, a foreign changelog
// entry, a read-only file and a missing file.
TEST_F(ModArchive, FailuresLeaveTheModAsItWas) {
  makeZip("mod.pk3", kMod);
  std::string damaged = test::fileBytes(path("mod.pk3"));
  // The central directory's first signature, spoiled.
  damaged[damaged.rfind("PK\x01\x02")] = 'X';
  write(path("damaged.pk3"), damaged);
  write(path("notzip.pk3"), "PWAD this is a wad, not a zip");
  makeZip("foreign.pk3", {{"menudef.changelog", "OptionMenu \"Theirs\" {}\n"}});
  makeZip("readonly.pk3", kMod);
  fs::permissions(path("readonly.pk3"), fs::perms::owner_read | fs::perms::group_read);
  // Each message is a prefix of stderr; the missing-file case checks only up to the colon,
  // whatever follows it.
  const struct {
    const char* name;
    std::string pk3;
    std::string message;
  } cases[] = {
      {"not a zip", "notzip.pk3",
       "cannot read " + path("notzip.pk3").string() + ": it is not a zip archive"},
      {"a damaged central directory", "damaged.pk3",
       "cannot read " + path("damaged.pk3").string() +
           ": the zip archive is damaged (its central directory cannot be read)"},
      {"a foreign menudef.changelog", "foreign.pk3",
       path("foreign.pk3").string() +
           " already holds a menudef.changelog that varnholt-convert did not write (its first "
           "line is not ours): it is left as it is. Remove it, or give --force to replace it"},
      {"a read-only pk3", "readonly.pk3",
       "cannot write " + path("readonly.pk3").string() + ": it is read-only"},
      {"a missing pk3", "missing.pk3", "cannot read " + path("missing.pk3").string() + ": "},
  };
  // Every case must exit with 1, print nothing to stdout, start stderr with the program prefix and
  // the message, and leave the file's bytes as they were.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = test::fileBytes(path(c.pk3));
    const auto result = convert({"--into", path(c.pk3).string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("varnholt-convert: " + c.message)) << result.err;
    EXPECT_EQ(test::fileBytes(path(c.pk3)), before);
  }
  // No temporary file stays behind.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().string().find("varnholt-new"), std::string::npos) << entry.path();
  }
  // --force replaces the foreign file.
  EXPECT_EQ(convert({"--into", path("foreign.pk3").string(), "--force"}).status, 0);
  // After --force, the entry carries the own mark at its start, so it is now treated as written by
  // the converter.
  EXPECT_TRUE(entryText("foreign.pk3", "menudef.changelog").starts_with(mod::kOwnMark));
}

// Each mod file clashes with what the converter writes. The cvar is spelled MOD_ yet reported in
// lower case, so names are matched without regard to case. Value list v1aNew'20Maps_1 is the
// changelog's first item under "New Maps". Warnings alone leave the status at 0.
TEST_F(ModArchive, WarnsWhereTheModsOwnLumpsClash) {
  makeZip("mod.pk3",
          {{"cvarinfo.txt", "// settings\nnosave int MOD_menudef_changelog = 0;\n"},
           {"menudef.txt",
            "#include \"menudef.changelog\"\nOptionValue v1aNew'20Maps_1 { 0, \"x\" }\n"},
           {"filter/doom/menudef.lmp", "OptionMenu \"v1aChangelog\" { }\n"},
           {"maps/menudef.txt", "OptionMenu \"v1aChangelog\" { }\n"}});
  const auto result = convert({"--into", path("mod.pk3").string(), "--safe-identifiers"});
  EXPECT_EQ(result.status, 0);
  for (const char* expected :
       {"warning: the mod's cvarinfo.txt already defines the console variable "
        "\"mod_menudef_changelog\", as cvarinfo.changelog does: the engine stops at start "
        "(\"cvar already exists\").",
        "warning: the mod's menudef.txt holds an #include, which MENUDEF does not know",
        "warning: the mod's menudef.txt defines the value list \"v1aNew'20Maps_1\"",
        "warning: the mod's filter/doom/menudef.lmp defines the menu \"v1aChangelog\""}) {
    EXPECT_NE(result.err.find(expected), std::string::npos) << expected << "\n" << result.err;
  }
  // A file in another folder is no lump.
  EXPECT_EQ(result.err.find("maps/menudef.txt"), std::string::npos) << result.err;
}

// A game's filter folder may be a link to one that several mods share: its
// lumps are still the mod's, under the name the engine reads them by.
TEST_F(ModArchive, ReadsALinkedFilterFolderAsTheModsOwn) {
  // The mod is a folder whose filter/doom is a symbolic link to shared/doom, outside the mod.
  fs::create_directories(path("shared/doom"));
  write(path("shared/doom/menudef.lmp"), "OptionMenu \"v1aChangelog\" { }\n");
  fs::create_directories(path("linked/filter"));
  fs::create_directory_symlink(path("shared/doom"), path("linked/filter/doom"));
  const auto result = convert({"--into", path("linked").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  // The warning names the file by its path inside the mod, not by its target under shared.
  EXPECT_NE(result.err.find("warning: the mod's filter/doom/menudef.lmp defines the menu "
                            "\"v1aChangelog\""),
            std::string::npos)
      << result.err;
}

TEST_F(ModArchive, WritesIntoAFolderTouchingNothingElse) {
  fs::create_directories(path("mymod/sprites"));
  // MENUDEF has no extension yet counts as the menu lump. Its content must stay as it is, and the
  // menudef.changelog written beside it adds the options menu entry.
  write(path("mymod/MENUDEF"), "OptionMenu \"Mine\" { }\n");
  write(path("mymod/sprites/a.txt"), "x");
  // A file carrying the own mark under another case must be rewritten under that name, not
  // duplicated.
  write(path("mymod/Keyconf.Changelog"), std::string(mod::kOwnMark) + "old\n");
  // The modification time is recorded to prove MENUDEF is not rewritten, not merely restored with
  // the same bytes.
  const auto mtime = fs::last_write_time(path("mymod/MENUDEF"));
  const auto result = convert({"--into", path("mymod").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(test::fileBytes(path("mymod/menudef.changelog")).starts_with(mod::kOwnMark));
  EXPECT_TRUE(
      test::fileBytes(path("mymod/menudef.changelog")).find("AddOptionMenu \"OptionsMenu\"") !=
      std::string::npos);
  EXPECT_EQ(test::fileBytes(path("mymod/cvarinfo.changelog")),
            std::string(mod::kOwnMark) + "nosave int mod_menudef_changelog = 0;\n");
  // Ours under another case is replaced where it is.
  EXPECT_TRUE(
      test::fileBytes(path("mymod/Keyconf.Changelog")).ends_with("\"openmenu v1aChangelog\"\n"));
  // No lower-case twin may appear beside the mixed-case file.
  EXPECT_FALSE(fs::exists(path("mymod/keyconf.changelog")));
  EXPECT_EQ(test::fileBytes(path("mymod/MENUDEF")), "OptionMenu \"Mine\" { }\n");
  EXPECT_EQ(fs::last_write_time(path("mymod/MENUDEF")), mtime);
  EXPECT_EQ(test::fileBytes(path("mymod/sprites/a.txt")), "x");

  // A cvarinfo.changelog without the own mark makes the run refuse with 1 and leave it alone.
  write(path("mymod/cvarinfo.changelog"), "user int theirs = 0;\n");
  const auto refused = convert({"--into", path("mymod").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(test::fileBytes(path("mymod/cvarinfo.changelog")), "user int theirs = 0;\n");
}

TEST_F(ModArchive, ATestPk3HoldsOnlyTheThreeFiles) {
  // Without --into, --pk3 writes a new archive holding only the three files.
  const auto result = convert({"--pk3", path("changelog.pk3").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto entries = dump("changelog.pk3");
  // Three entry lines plus the comment line.
  ASSERT_EQ(entries.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Each entry carries the same fixed timestamp, which is what lets a second write give the same
    // bytes.
    EXPECT_NE(entries[i].find("\"date\": [2000, 1, 1, 0, 0, 0]"), std::string::npos) << entries[i];
  }
  const std::string first = test::fileBytes(path("changelog.pk3"));
  // Written again over itself, it keeps its permissions, and no file beside
  // it is touched, whatever its name.
  fs::permissions(path("changelog.pk3"), fs::perms::owner_read | fs::perms::owner_write);
  write(path("changelog.pk3.varnholt-new"), "someone else's");
  EXPECT_EQ(convert({"--pk3", path("changelog.pk3").string()}).status, 0);
  EXPECT_EQ(test::fileBytes(path("changelog.pk3")), first);
  EXPECT_EQ(fs::status(path("changelog.pk3")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(test::fileBytes(path("changelog.pk3.varnholt-new")), "someone else's");
  // These combinations must be refused with status 2. cli::run is called directly, without the
  // changelog path that convert adds.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--pk3", "x.pk3", "--into", "y.pk3"},
        {"--into", "y.pk3", "--cvarinfo"},
        {"--into", "y.pk3", "-o", "z"},
        {"--force"}}) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(cli::run(args, in, out, err), 2) << args.front();
  }
}

}  // namespace
}  // namespace varnholt
