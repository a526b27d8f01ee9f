// make uninstall's tool on a real install: everything the install put in
// place goes, with VokFlag's own folders and the folders the install made;
// the user's files, folders that were there before (bin, a man folder) and
// a file the user put into one of our folders stay.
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

  // The folders the install made: all of the stage's but those above the
  // prefix (the user's home) and a few that were there before it, one of
  // which ends up empty.
  const std::string p = prefix.substr(install.Stage().size() + 1) + "/";
  const std::set<std::string> existed = {p + "bin/", p + "share/", p + "share/man/", p + "share/man/man7/"};
  std::string dirs;
  for (const std::string& entry : before)
    if (entry.back() == '/' && !existed.count(entry) && p.rfind(entry, 0) != 0)
      dirs += install.Stage() + "/" + entry.substr(0, entry.size() - 1) + "\n";
  WriteFileText(work.File("record.txt.dirs"), dirs);

  ProgramRun removed = Shell(ShellQuote(VOK_SOURCE_DIR "/tools/uninstall") + " " + ShellQuote(prefix) + " " +
                             ShellQuote(work.File("record.txt")) + " " + ShellQuote(work.File("record.txt.dirs")));
  ASSERT_EQ(removed.code, 0) << removed.out;
  EXPECT_FALSE(fs::exists(work.File("record.txt"))) << "the record of an undone install stays";

  // What is left: the user's files, the folders holding them, and the
  // folders that were there before.
  std::set<std::string> left = Tree(install.Stage());
  for (const std::string& kept :
       {p + "bin/mytool", p + "share/man/man1/mytool.1", p + "share/vokflag/flags/Sub1/MINE.png",
        p + "share/applications/", p + "share/vokflag/flags/Sub1/", p + "share/vokflag/flags/", p + "share/vokflag/",
        p + "share/man/man1/", p + "share/man/man7/", p + "bin/", p + "share/man/", p + "share/"})
    EXPECT_EQ(left.erase(kept), 1u) << kept << " was removed";
  // Above the prefix, the stage's own folders (home/, home/someone/ ...).
  for (const std::string& entry : left)
    EXPECT_EQ(p.rfind(entry, 0), 0u) << entry << " was installed and is still there";
  EXPECT_FALSE(fs::exists(prefix + "/share/vokflag/flags/Sub2")) << "an emptied folder of ours stays";

  // Undone once, there is nothing left to undo: said, not guessed at.
  ProgramRun again = Shell(ShellQuote(VOK_SOURCE_DIR "/tools/uninstall") + " " + ShellQuote(prefix) + " " +
                           ShellQuote(work.File("record.txt")));
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.out.find("no record of a make install"), std::string::npos) << again.out;
}
}  // namespace
