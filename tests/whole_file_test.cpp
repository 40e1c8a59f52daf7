// A file written whole or not at all: its temporary file beside it has a
// name of its own, and no file but that one is ever removed.
#include "mod/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/test_support.h"

namespace varnholt::mod {
namespace {

namespace fs = std::filesystem;

class WholeFile : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string at(const std::string& name) const { return (folder_ / name).string(); }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

  const fs::path folder_ =
      fs::temp_directory_path() / ("varnholt-whole-file-" + std::to_string(getpid()));
};

// Files beside the target keep their bytes whatever their names, those a
// temporary file of another writer could have included, and the folder
// holds nothing more afterwards, whether the write went through or not.
TEST_F(WholeFile, TouchesNoOtherFileBesideIt) {
  const std::set<std::string> others = {"menudef.txt.varnholt-new", ".varnholt-new",
                                        ".varnholt-000000", "other.txt"};
  for (const std::string& name : others) put(name, "theirs: " + name);
  put("menudef.txt", "old");

  EXPECT_EQ(writeWholeFile(at("menudef.txt"), "new"), "");
  EXPECT_EQ(test::fileBytes(at("menudef.txt")), "new");

  fs::create_directories(folder_ / "a folder");  // cannot be replaced by a file
  const std::string error = writeWholeFile(at("a folder"), "new");
  EXPECT_TRUE(error.starts_with("cannot replace ")) << error;

  std::set<std::string> expected = others;
  expected.insert({"menudef.txt", "a folder"});
  EXPECT_EQ(names(), expected);
  for (const std::string& name : others) EXPECT_EQ(test::fileBytes(at(name)), "theirs: " + name);
}

// Two writers of one file at once write through temporary files of their
// own: each commit is whole, the last one stays, and neither is left over.
TEST_F(WholeFile, TwoWritersAtOnceEachWriteWhole) {
  AtomicFile first(at("out.txt"));
  AtomicFile second(at("out.txt"));
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(names().size(), 2u);  // two temporary files, not one shared
  first.stream() << "first";
  second.stream() << "second";
  EXPECT_TRUE(first.commit()) << first.error();
  EXPECT_EQ(test::fileBytes(at("out.txt")), "first");
  EXPECT_TRUE(second.commit()) << second.error();
  EXPECT_EQ(test::fileBytes(at("out.txt")), "second");
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

// Without a commit the target keeps what it held and the temporary goes.
TEST_F(WholeFile, WithoutACommitNothingChanges) {
  put("out.txt", "old");
  {
    AtomicFile file(at("out.txt"));
    ASSERT_TRUE(file.ok());
    file.stream() << "never committed";
  }
  EXPECT_EQ(test::fileBytes(at("out.txt")), "old");
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

}  // namespace
}  // namespace varnholt::mod
