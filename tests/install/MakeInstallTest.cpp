// make install, make clean and make uninstall as a user runs them, on a build
// folder of their own: installed under one prefix and then under another
// (one with a space in it) from the same build folder, each install run
// where every file system is read-only but that prefix, the build folder and
// a scratch TMPDIR (tools/confined), so a write anywhere else fails the
// install. Both prefixes then hold the same files, each manual page names
// the folders of its own prefix, and after make clean, make uninstall still
// empties both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/install/StagedInstall.h"

namespace {
namespace fs = std::filesystem;

#ifdef VOK_RUNS_MAKE_INSTALL
// Every file and folder under `root`, relative to it; folders end in '/'.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(root))
    entries.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  return entries;
}

std::string Lines(const std::set<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries) text += e + "\n";
  return text;
}

// The absolute paths in the FILES section of the installed manual page.
std::vector<std::string> ManualFiles(const std::string& page) {
  const std::string shown = Shell("MANWIDTH=200 MAN_KEEP_FORMATTING=0 man -l " + ShellQuote(page) + " | col -b").out;
  const size_t files = shown.find("\nFILES"), examples = shown.find("\nEXAMPLES");
  std::vector<std::string> paths;
  if (files == std::string::npos) return paths;
  std::istringstream section(shown.substr(files, examples - files));
  for (std::string line; std::getline(section, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line[start] == '/') paths.push_back(line.substr(start));
  }
  return paths;
}
#endif

TEST(MakeInstall, TwoPrefixesInTurnWriteOnlyThereAndAreUndoneAfterClean) {
#ifndef VOK_RUNS_MAKE_INSTALL
  GTEST_SKIP() << "the plain build runs make install on a build folder of its own";
#else
  TempDir work;
  const std::string build = work.File("build"), tmp = work.File("tmp"), home = work.File("home");
  const std::string prefixes[] = {work.File("first"), work.File("second prefix")};
  for (const std::string& dir : {tmp, home, prefixes[0], prefixes[1]}) fs::create_directories(dir);
  const std::string confined = ShellQuote(VOK_SOURCE_DIR "/tools/confined");
  if (Shell(confined + " " + ShellQuote(tmp) + " -- true").code == 77)
    GTEST_SKIP() << "no mount namespace can be made here, so writes outside the prefix cannot be caught";

  // The compiler cache stays writable where it is used; without one, the
  // build is configured without it.
  const char* cache = std::getenv("CCACHE_DIR");
  const std::string cacheDir = cache && *cache ? " " + ShellQuote(cache) : "";
  const std::string noLauncher = cacheDir.empty() ? "-u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER " : "";
  // Tests and benchmarks are not installed: a build without them is enough.
  ProgramRun configured = Shell("env " + noLauncher + ShellQuote(VOK_SOURCE_DIR "/tools/configure") + " " +
                                ShellQuote(build) + " -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOK_BUILD_TESTS=OFF " +
                                "-DVOK_BUILD_BENCH=OFF -DVOK_WERROR=OFF");
  ASSERT_EQ(configured.code, 0) << configured.out;
  // make TARGET with the folders it may write to; HOME is never one.
  auto make = [&](const std::string& target, const std::string& writable) {
    return Shell(confined + " " + ShellQuote(build) + " " + ShellQuote(tmp) + cacheDir + writable +
                 " -- env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL " + noLauncher + "HOME=" + ShellQuote(home) +
                 " TMPDIR=" + ShellQuote(tmp) + " make --no-print-directory -C " + ShellQuote(VOK_SOURCE_DIR) + " " +
                 target + " BUILD=" + ShellQuote(build) + " JOBS=4");
  };

  std::set<std::string> installed[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& prefix = prefixes[i];
    ProgramRun install = make("install PREFIX=" + ShellQuote(prefix), " " + ShellQuote(prefix));
    ASSERT_EQ(install.code, 0) << prefix << ":\n" << install.out;
    installed[i] = Tree(prefix);
    for (const char* file : {"bin/vokflag", "lib/vokflag/VokFlag.so.1", "lib/frei0r-1/vokflag.so",
                             "lib/gstreamer-1.0/libgstvokflag.so", "lib/obs-plugins/vokflag-obs.so",
                             "share/mlt-7/frei0r/filter_frei0r.vokflag.yml", "share/vokflag/flags/INDEX.FLG",
                             "share/man/man1/vokflag.1", "share/kdenlive/effects/frei0r_vokflag.xml"})
      EXPECT_TRUE(installed[i].count(file)) << file << " is not under " << prefix << ":\n" << Lines(installed[i]);
    // The manual names the folders of the prefix it was installed under.
    const std::vector<std::string> named = ManualFiles(prefix + "/share/man/man1/vokflag.1");
    EXPECT_GE(named.size(), 4u) << prefix;
    for (const std::string& path : named) {
      EXPECT_EQ(path.rfind(prefix + "/", 0), 0u) << path << " is not under " << prefix;
      EXPECT_TRUE(fs::exists(path)) << path << " is named in the manual but not installed";
    }
  }
  EXPECT_EQ(Lines(installed[0]), Lines(installed[1])) << "the two prefixes got different files";
  EXPECT_TRUE(Tree(home).empty()) << Lines(Tree(home));

  // make clean keeps what make uninstall needs; the build folder may be
  // written (its files go), the packages' folders are the scratch ones.
  ProgramRun clean = make("clean ASAN_BUILD=" + ShellQuote(work.File("asan")) + " FUZZ_BUILD=" +
                              ShellQuote(work.File("fuzz")) + " DEB_BUILD=" + ShellQuote(work.File("deb")) +
                              " REPRO_BUILD=" + ShellQuote(work.File("repro")),
                          "");
  ASSERT_EQ(clean.code, 0) << clean.out;
  EXPECT_FALSE(fs::exists(build + "/CMakeCache.txt")) << "make clean left the build";
  for (const std::string& prefix : prefixes) {
    ProgramRun removed = make("uninstall PREFIX=" + ShellQuote(prefix), " " + ShellQuote(prefix));
    ASSERT_EQ(removed.code, 0) << prefix << ":\n" << removed.out;
    EXPECT_TRUE(Tree(prefix).empty()) << "left under " << prefix << ":\n" << Lines(Tree(prefix));
  }
#endif
}
}  // namespace
