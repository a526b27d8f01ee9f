// Saving a file so that it stays what it was, and the lock file between
// writers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FileLock.h"
#include "platform/FileSave.h"
#include "platform/LastError.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;

bool Save(const std::string& path, const std::string& text, CFileException* e = nullptr) {
  CFileSave save;
  if (!save.Begin(CString::FromUtf8(path), u"TST", e)) return false;
  save.File().Write(text.data(), static_cast<UINT>(text.size()));
  return save.Commit() != FALSE;
}

std::string Text(const std::string& path) {
  auto b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileSave, ASavedFileKeepsItsModeItsGroupAndItsLinks) {
  TempDir dir;
  WriteFileText(dir.File("shared/real"), "old");
  ASSERT_EQ(::chmod(dir.File("shared/real").c_str(), 0664), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.File("shared/real").c_str(), 0, 100), 0);
  }
  struct stat before {};
  ASSERT_EQ(::stat(dir.File("shared/real").c_str(), &before), 0);
  fs::create_directories(dir.File("lib"));
  fs::create_symlink("../shared/real", dir.File("lib/link"));

  ASSERT_TRUE(Save(dir.File("lib/link"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.File("lib/link")));
  EXPECT_EQ(Text(dir.File("shared/real")), "new");
  struct stat after {};
  ASSERT_EQ(::stat(dir.File("shared/real").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(Names(dir.File("shared")), std::vector<std::string>{"real"}) << "the temporary file is gone";
  EXPECT_EQ(Names(dir.File("lib")), std::vector<std::string>{"link"});

  EXPECT_TRUE(Save(dir.File("lib/new"), "fresh")) << "a new name";
  EXPECT_EQ(Text(dir.File("lib/new")), "fresh");
}

TEST(FileSave, WhatIsNotAWritableRegularFileIsLeftAsItIs) {
  TempDir dir;
  WriteFileText(dir.File("ro"), "kept");
  ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0444), 0);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0666), 0);
  fs::create_directories(dir.File("folder"));
  fs::create_symlink("nowhere", dir.File("dangling"));
  struct Case { const char* label; std::string path; };
  const Case cases[] = {
      {"read-only, even for the superuser", dir.File("ro")},
      {"a FIFO", dir.File("fifo")},
      {"a folder", dir.File("folder")},
      {"a link to nothing", dir.File("dangling")},
      {"a device", "/dev/null"},
  };
  const auto before = Names(dir.Path());
  for (const Case& c : cases) {
    CFileException e;
    EXPECT_FALSE(Save(c.path, "new", &e)) << c.label;
    EXPECT_NE(e.m_cause, CFileException::none) << c.label;
  }
  EXPECT_EQ(Text(dir.File("ro")), "kept");
  EXPECT_EQ(Names(dir.Path()), before) << "no temporary file is left";
}

TEST(FileSave, LeftoversOfInterruptedSavesGoAndNothingElse) {
  TempDir dir;
  for (const char* name : {"TST1.TMP", "TSTBEEF.TMP", "TST12345.TMP", "TSTx.TMP", "OTH1.TMP", "TST1.tmp", "keep"})
    WriteFileText(dir.File(name), "x");
  CFileSave::RemoveLeftovers(dir.WPath(), u"TST");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"OTH1.TMP", "TST1.tmp", "TST12345.TMP", "TSTx.TMP", "keep"}));
}

TEST(FileLock, OneHolderAtATimeAcrossProcessesNestedWithinOne) {
  TempDir dir;
  const CString lock = dir.WFile("INDEX.LCK");
  ASSERT_TRUE(AfxLockFile(lock, 0));
  ASSERT_TRUE(AfxLockFile(dir.WPath() + u"\\INDEX.LCK", 0)) << "another spelling of the same lock nests";
  // Another program: flock(1) takes the same kind of lock on the file.
  auto otherProcessGets = [&](double waitSeconds) {
    return RunProgram({"flock", "-w", std::to_string(waitSeconds), dir.File("INDEX.LCK"), "true"}).code;
  };
  EXPECT_EQ(otherProcessGets(0.05), 1);
  AfxUnlockFile(lock);
  EXPECT_TRUE(AfxIsFileLocked(lock)) << "one nesting is still held";
  EXPECT_EQ(otherProcessGets(0), 1);
  AfxUnlockFile(lock);
  EXPECT_FALSE(AfxIsFileLocked(lock));
  EXPECT_EQ(otherProcessGets(0), 0);
  EXPECT_TRUE(PathExists(dir.File("INDEX.LCK"))) << "the lock file stays";
  EXPECT_FALSE(AfxLockFile(dir.WFile("missing/INDEX.LCK"), 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// A lock file that someone removes or replaces while it is held is still
// given back by its path: the lock, and its descriptor, do not stay taken
// for the rest of the process.
TEST(FileLock, ALockFileRemovedOrReplacedWhileHeldIsStillGivenBack) {
  for (bool replace : {false, true}) {
    TempDir dir;
    const CString lock = dir.WFile("INDEX.LCK");
    ASSERT_TRUE(AfxLockFile(lock, 0));
    // A second name for the file that holds the lock, to ask about it later.
    ASSERT_EQ(::link(dir.File("INDEX.LCK").c_str(), dir.File("held").c_str()), 0);
    if (replace) {
      WriteFileText(dir.File("other"), "");
      ASSERT_EQ(std::rename(dir.File("other").c_str(), dir.File("INDEX.LCK").c_str()), 0);
    } else {
      ASSERT_EQ(::unlink(dir.File("INDEX.LCK").c_str()), 0);
    }
    auto otherProcessGets = [&] { return RunProgram({"flock", "-w", "0", dir.File("held"), "true"}).code; };
    EXPECT_EQ(otherProcessGets(), 1) << "held, replaced " << replace;
    AfxUnlockFile(lock);
    EXPECT_EQ(otherProcessGets(), 0) << "given back, replaced " << replace;
  }
}

// Whoever may write the index may take its lock: a lock file made under a
// strict umask gets the index's own bits, and one that the user may only
// read is opened for reading, which locks all the same. Each row runs in a
// child process (its umask, its user).
TEST(FileLock, TheLockFileNeverLocksOutAUserWhoMayWriteTheIndex) {
  struct Case {
    const char* label;
    int indexMode;      // -1: no index yet
    int folderMode;
    int lockMode;       // -1: no lock file yet, else made by root with this mode
    bool asOther;       // taken by an unprivileged user
    int madeMode;       // the lock file's mode afterwards
  };
  const Case cases[] = {
      {"umask 077, shared index 0666", 0666, 0777, -1, false, 0666},
      {"umask 077, index 0640", 0640, 0755, -1, false, 0640},
      {"umask 077, no index yet, folder 0777", -1, 0777, -1, false, 0666},
      {"lock file 0644 of another user, index 0666", 0666, 0777, 0644, true, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    if (c.indexMode >= 0) {
      WriteFileText(dir.File("INDEX.FLG"), "x");
      ASSERT_EQ(::chmod(dir.File("INDEX.FLG").c_str(), mode_t(c.indexMode)), 0);
    }
    if (c.lockMode >= 0) {
      WriteFileText(dir.File("INDEX.LCK"), "");
      ASSERT_EQ(::chmod(dir.File("INDEX.LCK").c_str(), mode_t(c.lockMode)), 0);
    }
    ASSERT_EQ(::chmod(dir.Path().c_str(), mode_t(c.folderMode)), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::umask(077);
      if (c.asOther && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
      _exit(AfxLockFile(dir.WFile("INDEX.LCK"), 0, dir.WFile("INDEX.FLG")) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    struct stat st;
    ASSERT_EQ(::stat(dir.File("INDEX.LCK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(c.madeMode));
    ::chmod(dir.Path().c_str(), 0700);
  }
}
}  // namespace
