// vokflag library init, run as a person would run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
int RunVokflag(const std::string& args) { return RunShell(ShellQuote(VOK_PROGRAM_FILE) + " " + args).code; }

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}
}  // namespace

TEST(LibraryInit, MakesTheFolderAndItsSixCategoryFoldersOnly) {
  TempDir dir;
  const std::string lib = dir.File("My Flags");
  EXPECT_EQ(RunVokflag("library init '" + lib + "'"), 0);
  EXPECT_EQ(Names(lib), (std::set<std::string>{"Sub1", "Sub2", "Sub3", "Sub4", "Sub5", "Sub6"}));
  // Again on the same folder: nothing changes and nothing fails.
  WriteFileText(lib + "/Sub1/CHN.png", "x");
  EXPECT_EQ(RunVokflag("library init '" + lib + "'"), 0);
  EXPECT_TRUE(PathExists(lib + "/Sub1/CHN.png"));
  EXPECT_EQ(Names(lib).size(), 6u);
}

// A library made on a file system that ignores case may have its category
// folders in capitals. The module reads those as Sub1 to Sub6; a second,
// empty Sub1 beside SUB1 would hide the pictures, and the next open would
// drop their flags from the index.
TEST(LibraryInit, LeavesCategoryFoldersSpelledInAnotherCase) {
  TempDir dir;
  const std::string lib = dir.File("flags");
  std::set<std::string> folders;
  for (int c = 1; c <= 6; ++c) folders.insert("SUB" + std::to_string(c));
  for (const std::string& f : folders) std::filesystem::create_directories(lib + "/" + f);
  WriteFileText(lib + "/SUB1/CHN.png", "x");
  EXPECT_EQ(RunVokflag("library init '" + lib + "'"), 0);
  EXPECT_EQ(Names(lib), folders);
}

TEST(LibraryInit, RefusesWhatItCannotMake) {
  TempDir dir;
  EXPECT_EQ(RunVokflag("library init '" + dir.File("missing/parent") + "'"), 1);
  EXPECT_FALSE(PathExists(dir.File("missing")));
  WriteFileText(dir.File("file"), "x");
  EXPECT_EQ(RunVokflag("library init '" + dir.File("file") + "'"), 1);
  EXPECT_EQ(RunVokflag("library init"), 2);
}
