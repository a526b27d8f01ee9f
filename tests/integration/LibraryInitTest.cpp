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

TEST(LibraryInit, RefusesWhatItCannotMake) {
  TempDir dir;
  EXPECT_EQ(RunVokflag("library init '" + dir.File("missing/parent") + "'"), 1);
  EXPECT_FALSE(PathExists(dir.File("missing")));
  WriteFileText(dir.File("file"), "x");
  EXPECT_EQ(RunVokflag("library init '" + dir.File("file") + "'"), 1);
  EXPECT_EQ(RunVokflag("library init"), 2);
}
