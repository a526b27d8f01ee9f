// make uninstall's tool on a real install: everything the install put in
// place goes, with VokFlag's own folders; the user's files, the folders we
// share with others (bin, the man folders, the plug-ins' folder) and a file
// the user put into one of our folders stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/install/StagedInstall.h"

namespace {
namespace fs = std::filesystem;

// Every file and folder under `root`, relative to it; folders end in '/'.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(root))
    entries.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  return entries;
}

TEST(Uninstall, RemovesWhatWasInstalledAndNothingElse) {
  StagedInstall install("/home/someone/.local");
  ASSERT_TRUE(install.Ok()) << install.Log();
  const std::string prefix = install.Prefix();

  // The record make install keeps: every installed file, absolute; one of
  // them already deleted by the user.
  std::string record;
  for (const auto& e : fs::recursive_directory_iterator(install.Stage()))
    if (!e.is_directory()) record += e.path().string() + "\n";
  ASSERT_NE(record.find("/bin/vokflag\n"), std::string::npos) << record;
  TempDir work;
  WriteFileText(work.File("record.txt"), record + prefix + "/share/vokflag/flags/Sub1/GONE.png\n");
  fs::remove(prefix + "/share/vokflag/flags/Sub1/JPN.png");

  // What the user has beside it: their own files in shared folders, an
  // empty folder of their own, and a picture added to the sample library.
  const std::set<std::string> before = Tree(install.Stage());
  WriteFileText(prefix + "/bin/mytool", "#!/bin/sh\n");
  WriteFileText(prefix + "/share/man/man1/mytool.1", ".TH MYTOOL 1\n");
  WriteFileText(prefix + "/share/vokflag/flags/Sub1/MINE.png", "mine");
  fs::create_directories(prefix + "/share/applications");

  ProgramRun removed = Shell(ShellQuote(VOK_SOURCE_DIR "/tools/uninstall") + " " + ShellQuote(prefix) + " " +
                             ShellQuote(work.File("record.txt")));
  ASSERT_EQ(removed.code, 0) << removed.out;
  EXPECT_FALSE(fs::exists(work.File("record.txt"))) << "the record of an undone install stays";

  const std::string p = prefix.substr(install.Stage().size() + 1) + "/";
  std::set<std::string> left = Tree(install.Stage());
  for (const std::string& kept :
       {p + "bin/mytool", p + "share/man/man1/mytool.1", p + "share/vokflag/flags/Sub1/MINE.png",
        p + "share/applications/", p + "share/vokflag/flags/Sub1/", p + "share/vokflag/flags/",
        p + "share/vokflag/", p + "bin/", p + "share/man/man1/"})
    EXPECT_EQ(left.erase(kept), 1u) << kept << " was removed";
  // Nothing else is left but the folders above the kept ones and the ones
  // the install shares with others (such as the plug-ins' folder).
  for (const std::string& entry : left) {
    EXPECT_EQ(entry.back(), '/') << entry << " was installed and is still there";
    EXPECT_EQ(entry.find("vokflag/"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("VokFlag/"), std::string::npos) << entry;
    EXPECT_TRUE(before.count(entry)) << entry;
  }
  EXPECT_FALSE(fs::exists(prefix + "/share/vokflag/flags/Sub2")) << "an emptied folder of ours stays";

  // Undone once, there is nothing left to undo: said, not guessed at.
  ProgramRun again = Shell(ShellQuote(VOK_SOURCE_DIR "/tools/uninstall") + " " + ShellQuote(prefix) + " " +
                           ShellQuote(work.File("record.txt")));
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.out.find("no record of a make install"), std::string::npos) << again.out;
}
}  // namespace
