// The library's editing commands on a disk that is full: each one fails,
// says why in one line, and leaves the index and the pictures as they were.
// The disk is a small tmpfs mounted in a mount namespace of the test's own
// (so nothing is left mounted whatever happens), which takes root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace {
namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FullDisk, EveryFailedEditSaysWhyInOneLine) {
  if (geteuid() != 0 || !ProgramOnPath("unshare")) GTEST_SKIP() << "mounting a small tmpfs takes root and unshare";
  TempDir dir;
  WriteFileBytes(dir.File("XYZ.bmp"), MakeTinyBmp(4, 10, 0x3050A0));
  // A picture of the same name as the library's CHN picture: adding it
  // with --replace would set the old one aside first.
  fs::copy_file(std::string(VOK_SAMPLE_LIBRARY) + "/Sub1/CHN.png", dir.File("CHN.png"));
  fs::create_directory(dir.File("disk"));

  struct Case {
    const char* label;
    const char* command;
  };
  const Case cases[] = {
      {"add replacing another flag's picture", "add \"$pics/CHN.png\" --id NEWCHN --replace"},
      {"add", "add \"$pics/XYZ.bmp\" --id XYZ"},
      {"rename", "rename CHN --id CHX"},
      {"delete", "delete JPN --yes"},
  };
  // One shell in the namespace: the disk is mounted, the library copied
  // onto it, the rest of the disk filled, and then each command run with
  // its output and exit status between marks; what the library holds is
  // copied out before the namespace goes.
  std::string script = "set -u; disk=" + ShellQuote(dir.File("disk")) + "; pics=" + ShellQuote(dir.Path()) +
                       "; mount -t tmpfs -o size=1m tmpfs \"$disk\" || exit 90; cp -r " +
                       ShellQuote(VOK_SAMPLE_LIBRARY) + " \"$disk/lib\" || exit 91; cp -r \"$disk/lib\" \"$pics/before\"; " +
                       "dd if=/dev/zero of=\"$disk/fill\" bs=4096 2>/dev/null; ";
  for (const Case& c : cases)
    script += "echo " + ShellQuote("=== " + std::string(c.label)) + "; " + ShellQuote(VOK_PROGRAM_FILE) + " library " + c.command +
              " --library \"$disk/lib\" 2>&1; echo \"=== status $?\"; ";
  script += "rm \"$disk/fill\"; cp -r \"$disk/lib\" \"$pics/after\"";
  ProgramOptions options;
  options.errIntoOut = true;
  options.set = {{"WINDIR", dir.File("nowin")}};
  const ProgramRun run = RunShell("unshare -m sh -c " + ShellQuote(script), options);
  if (run.code == 90 || run.code == 91) GTEST_SKIP() << "no tmpfs could be mounted here: " << run.out;
  ASSERT_EQ(0, run.code) << run.out;

  std::istringstream lines(run.out);
  std::string line;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_EQ("=== " + std::string(c.label), line);
    std::vector<std::string> said;
    while (std::getline(lines, line) && line.rfind("=== status ", 0) != 0) said.push_back(line);
    EXPECT_EQ("=== status 1", line);
    ASSERT_EQ(1u, said.size()) << run.out;
    EXPECT_NE(std::string::npos, said[0].find("the disk is full")) << said[0];
  }
  // Nothing changed: the index and every picture as they were.
  EXPECT_EQ(ReadFileBytes(dir.File("before/INDEX.FLG")), ReadFileBytes(dir.File("after/INDEX.FLG")));
  EXPECT_EQ(Names(dir.File("before/Sub1")), Names(dir.File("after/Sub1")));
  EXPECT_EQ(ReadFileBytes(dir.File("before/Sub1/CHN.png")), ReadFileBytes(dir.File("after/Sub1/CHN.png")));
}

}  // namespace
