// vokflag library init, run as a person would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/TempDir.h"

namespace {
int RunProgram(const std::string& args) {
  int status = std::system((std::string(VOK_PROGRAM_FILE) + " " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}
}  // namespace

TEST(LibraryInit, MakesTheFolderAndItsSixCategoryFoldersOnly) {
  TempDir dir;
  const std::string lib = dir.File("My Flags");
  EXPECT_EQ(RunProgram("library init '" + lib + "'"), 0);
  EXPECT_EQ(Names(lib), (std::set<std::string>{"Sub1", "Sub2", "Sub3", "Sub4", "Sub5", "Sub6"}));
  // Again on the same folder: nothing changes and nothing fails.
  WriteFileText(lib + "/Sub1/CHN.png", "x");
  EXPECT_EQ(RunProgram("library init '" + lib + "'"), 0);
  EXPECT_TRUE(PathExists(lib + "/Sub1/CHN.png"));
  EXPECT_EQ(Names(lib).size(), 6u);
}

TEST(LibraryInit, RefusesWhatItCannotMake) {
  TempDir dir;
  EXPECT_EQ(RunProgram("library init '" + dir.File("missing/parent") + "'"), 1);
  EXPECT_FALSE(PathExists(dir.File("missing")));
  WriteFileText(dir.File("file"), "x");
  EXPECT_EQ(RunProgram("library init '" + dir.File("file") + "'"), 1);
  EXPECT_EQ(RunProgram("library init"), 2);
}
