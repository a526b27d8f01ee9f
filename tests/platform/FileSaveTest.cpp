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
#include <functional>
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

// Who a file is and what it holds, to show that nothing outside was touched.
struct FileState {
  std::string text;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  bool operator==(const FileState&) const = default;
};
FileState StateOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {Text(path), st.st_mode, st.st_uid, st.st_gid};
}

// The user a shared folder's other member runs as in these tests.
constexpr uid_t kMember = 61234;

// A link in place of the file is followed only when the saving user or the
// superuser made it: one that another member of a shared folder made would
// let that member choose which file the saver replaces, with the saver's
// rights and the old file's mode handed to the new one.
TEST(FileSave, ALinkSomeoneElseMadeIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs the superuser";
  TempDir dir;
  WriteFileText(dir.File("outside/secret"), "root's own");
  ASSERT_EQ(::chmod(dir.File("outside/secret").c_str(), 0600), 0);
  fs::create_directories(dir.File("lib"));
  fs::create_symlink(dir.File("outside/secret"), dir.File("lib/INDEX.FLG"));
  ASSERT_EQ(::lchown(dir.File("lib/INDEX.FLG").c_str(), kMember, kMember), 0);
  const FileState before = StateOf(dir.File("outside/secret"));
  CFileException e;
  EXPECT_FALSE(Save(dir.File("lib/INDEX.FLG"), "new", &e));
  EXPECT_EQ(e.m_lOsError, ELOOP);
  EXPECT_EQ(StateOf(dir.File("outside/secret")), before);
  EXPECT_TRUE(fs::is_symlink(dir.File("lib/INDEX.FLG")));
  EXPECT_EQ(Names(dir.File("lib")), std::vector<std::string>{"INDEX.FLG"}) << "no temporary file is left";
  EXPECT_EQ(Names(dir.File("outside")), std::vector<std::string>{"secret"});
}

// Someone who may write to the folder replaces the temporary file while it
// is being written: by a link to a file outside, or by a file of their own.
// The save fails, the file outside is neither written nor given the old
// file's mode and owner, and the target is not replaced by what they put
// there.
TEST(FileSave, ATemporaryFileReplacedMeanwhileFailsTheSaveAndTouchesNothingOutside) {
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link to a file outside" : "a file of their own");
    TempDir dir;
    WriteFileText(dir.File("outside/secret"), "root's own");
    ASSERT_EQ(::chmod(dir.File("outside/secret").c_str(), 0600), 0);
    WriteFileText(dir.File("lib/INDEX.FLG"), "old");
    ASSERT_EQ(::chmod(dir.File("lib/INDEX.FLG").c_str(), 0664), 0);
    const FileState outside = StateOf(dir.File("outside/secret")), target = StateOf(dir.File("lib/INDEX.FLG"));
    CFileSave save;
    ASSERT_TRUE(save.Begin(dir.WFile("lib/INDEX.FLG"), u"TST"));
    std::string temp;
    for (const std::string& name : Names(dir.File("lib")))
      if (name.rfind("TST", 0) == 0) temp = dir.File("lib/" + name);
    ASSERT_FALSE(temp.empty());
    ASSERT_EQ(::unlink(temp.c_str()), 0);
    if (link)
      fs::create_symlink(dir.File("outside/secret"), temp);
    else
      WriteFileText(temp, "theirs");
    save.File().Write("new", 3);
    EXPECT_FALSE(save.Commit());
    EXPECT_EQ(StateOf(dir.File("outside/secret")), outside);
    EXPECT_EQ(StateOf(dir.File("lib/INDEX.FLG")), target);
    EXPECT_TRUE(PathExists(temp)) << "what they put there is theirs to remove";
  }
}

TEST(FileSave, LeftoversOfInterruptedSavesGoAndNothingElse) {
  TempDir dir;
  for (const char* name : {"TST1.TMP", "TSTBEEF.TMP", "TST12345.TMP", "TSTx.TMP", "OTH1.TMP", "TST1.tmp", "keep"})
    WriteFileText(dir.File(name), "x");
  // A link under a leftover's name stays, and so does what it leads to.
  WriteFileText(dir.File("outside/file"), "x");
  fs::create_symlink(dir.File("outside/file"), dir.File("TST2.TMP"));
  CFileSave::RemoveLeftovers(dir.WPath(), u"TST");
  EXPECT_EQ(Names(dir.Path()),
            (std::vector<std::string>{"OTH1.TMP", "TST1.tmp", "TST12345.TMP", "TST2.TMP", "TSTx.TMP", "keep", "outside"}));
  EXPECT_EQ(Text(dir.File("outside/file")), "x");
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

// Only a regular file is a lock file. A FIFO that the user may not write
// used to be opened for reading, which waits for a writer for ever; a link
// is never followed to make or open a file elsewhere. Each is refused at
// once as not a regular file, also for a user who may only read it (a
// child process, bounded by an alarm).
TEST(FileLock, AnythingButARegularLockFileIsRefusedAtOnce) {
  struct Case {
    const char* label;
    std::function<void(const TempDir&)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.File("INDEX.LCK").c_str(), 0644), 0); }},
      {"a link to a file outside",
       [](const TempDir& d) {
         WriteFileText(d.File("outside"), "x");
         fs::create_symlink(d.File("outside"), d.File("INDEX.LCK"));
       }},
      {"a link to nothing", [](const TempDir& d) { fs::create_symlink(d.File("made"), d.File("INDEX.LCK")); }},
      {"a folder", [](const TempDir& d) { fs::create_directories(d.File("INDEX.LCK")); }},
  };
  for (bool asOther : {false, true}) {
    if (asOther && ::geteuid() != 0) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (asOther ? ", another user" : ""));
      TempDir dir;
      ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
      c.make(dir);
      const auto before = Names(dir.Path());
      pid_t pid = ::fork();
      if (pid == 0) {
        ::alarm(10);
        if (asOther && (::setgid(kMember) != 0 || ::setuid(kMember) != 0)) _exit(3);
        if (AfxLockFile(dir.WFile("INDEX.LCK"), 0, dir.WFile("INDEX.FLG"))) _exit(1);
        _exit(GetLastError() == ERROR_BAD_FILE_TYPE ? 0 : 2);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << " (SIGALRM: 14)";
      EXPECT_EQ(Names(dir.Path()), before) << "nothing was made";
      if (PathExists(dir.File("outside"))) {
        EXPECT_EQ(Text(dir.File("outside")), "x");
      }
    }
  }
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
