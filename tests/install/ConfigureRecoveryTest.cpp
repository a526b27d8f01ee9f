// The Makefile's build folders recover from an earlier failure: a configure
// that stopped halfway (cache written, no build file) and a folder first
// configured for the other generator are both configured again by the next
// make, and a configured folder is left as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/install/StagedInstall.h"

namespace {
namespace fs = std::filesystem;

ProgramRun MakeConfigure(const std::string& build) {
  // Run as a user runs it, not as a part of the make that may be running
  // the tests.
  return Shell("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C " + ShellQuote(VOK_SOURCE_DIR) + " BUILD=" + ShellQuote(build) +
                  " configure");
}

std::string CachedGenerator(const std::string& build) {
  ProgramRun r = Shell("sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' " + ShellQuote(build + "/CMakeCache.txt"));
  return r.out;
}

TEST(ConfigureRecovery, HalfConfiguredAndOtherGeneratorFoldersAreConfiguredAgain) {
  struct Case {
    const char* label;
    std::string setup;  // shell commands making the broken folder B
  };
  const Case cases[] = {
      // A compiler that is not there stands for any package that is missing.
      {"configure that failed halfway",
       "! " + ShellQuote(VOK_CMAKE_COMMAND) + " -S " + ShellQuote(VOK_SOURCE_DIR) +
           " -B B -G Ninja -DCMAKE_CXX_COMPILER=/nonexistent/c++ >/dev/null 2>&1 && test -f B/CMakeCache.txt"},
      {"configured before ninja was installed",
       ShellQuote(VOK_CMAKE_COMMAND) + " -S " + ShellQuote(VOK_SOURCE_DIR) +
           " -B B -G 'Unix Makefiles' -DVOK_BUILD_TESTS=OFF -DVOK_BUILD_BENCH=OFF >/dev/null"},
      {"cache without the generator's build file", "mkdir -p B/CMakeFiles && echo 'CMAKE_GENERATOR:INTERNAL=Ninja' > B/CMakeCache.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string build = dir.File("B");
    ProgramRun setup = Shell("cd " + ShellQuote(dir.Path()) + " && " + c.setup);
    ASSERT_EQ(setup.code, 0) << c.label << ": " << setup.out;
    ProgramRun r = MakeConfigure(build);
    EXPECT_EQ(r.code, 0) << c.label << ":\n" << r.out;
    EXPECT_NE(r.out.find("configuring it again"), std::string::npos) << c.label << ":\n" << r.out;
    EXPECT_TRUE(fs::exists(build + "/build.ninja")) << c.label;
    EXPECT_EQ(CachedGenerator(build), "Ninja\n") << c.label;
  }
}

TEST(ConfigureRecovery, AConfiguredFolderIsLeftAlone) {
  TempDir dir;
  const std::string build = dir.File("B");
  ASSERT_EQ(MakeConfigure(build).code, 0);
  const auto before = fs::last_write_time(build + "/CMakeCache.txt");
  ProgramRun again = MakeConfigure(build);
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(again.out, "") << "a configured folder was configured again";
  EXPECT_EQ(fs::last_write_time(build + "/CMakeCache.txt"), before);
}
}  // namespace
