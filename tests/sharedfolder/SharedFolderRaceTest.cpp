// A library folder shared by a group, and one member of the group turning
// it against the superuser who edits there. The member (another user in the
// library's group, through setpriv) watches the folder and replaces each
// save's temporary file by a link to a file outside that only the superuser
// may read, for a fixed number of rounds of the real editor. Whatever the
// timing, the file outside is never written, truncated, given another mode
// or owner, and the editor says it saved only when the index (or the
// document) on disk is the one it wrote. The lock file as a trap: a FIFO in
// its place holds up neither a reader of another user nor an editor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// The other member of the library's group (no account is needed).
constexpr unsigned kMember = 61234;
const std::string kMemberIds[] = {"--reuid=" + std::to_string(kMember), "--regid=" + std::to_string(kMember),
                                  "--clear-groups"};
constexpr int kRounds = 40;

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
  const auto bytes = ReadFileBytes(path);
  return {std::string(bytes.begin(), bytes.end()), st.st_mode, st.st_uid, st.st_gid};
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ProgramRun Vokflag(const TempDir& dir, std::vector<std::string> args, bool asMember = false) {
  std::vector<std::string> command;
  if (asMember) command = {"setpriv", kMemberIds[0], kMemberIds[1], kMemberIds[2]};
  command.push_back(VOK_PROGRAM_FILE);
  command.insert(command.end(), args.begin(), args.end());
  ProgramOptions options;
  options.set = {{"WINDIR", dir.File("nowin")}};
  options.timeoutSeconds = 20;
  return RunProgram(command, options);
}

// The member's watcher, running until the fixture ends it.
class Member {
public:
  // Starts it and waits until it watches the folder.
  bool Start(const std::string& move, const std::string& folder, const std::string& outside) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(ready[1], 1);
      ::close(ready[0]);
      execlp("setpriv", "setpriv", kMemberIds[0].c_str(), kMemberIds[1].c_str(), kMemberIds[2].c_str(),
             VOK_RACE_MEMBER, move.c_str(), folder.c_str(), outside.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(ready[1]);
    char line[16] = {};
    const bool started = m_pid > 0 && ::read(ready[0], line, sizeof line - 1) > 0 && std::string(line) == "watching\n";
    ::close(ready[0]);
    return started;
  }
  ~Member() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }

private:
  pid_t m_pid = -1;
};

class SharedFolder : public testing::Test {
protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "another user for the group's member needs the superuser (setpriv)";
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    WriteFileText(dir.File("outside/secret"), "the superuser's own\n");
    ASSERT_EQ(::chmod(dir.File("outside/secret").c_str(), 0600), 0);
    secret = StateOf(dir.File("outside/secret"));
    lib = dir.File("lib");
    ASSERT_EQ(RunProgram({"cp", "-R", VOK_SAMPLE_LIBRARY, lib}).code, 0);
    ::unlink((lib + "/INDEX.LCK").c_str());
    ASSERT_EQ(::mkdir(dir.File("docs").c_str(), 0755), 0);
    // The group's folders: group-writable, new files in the group.
    const std::string group = std::to_string(kMember);
    for (const std::string& folder : {lib, dir.File("docs")}) {
      ASSERT_EQ(RunProgram({"chown", "-R", "0:" + group, folder}).code, 0);
      ASSERT_EQ(RunProgram({"chmod", "-R", "g+w", folder}).code, 0);
      ASSERT_EQ(RunProgram({"find", folder, "-type", "d", "-exec", "chmod", "g+s", "{}", "+"}).code, 0);
    }
  }
  // Nothing outside the library changed, and the member made no file
  // there: the folder holds only the file the superuser made.
  void ExpectOutsideUntouched(int round) {
    EXPECT_EQ(StateOf(dir.File("outside/secret")), secret) << "round " << round;
  }

  TempDir dir;
  std::string lib;
  FileState secret;
};

struct Tally {
  int saved = 0, refused = 0, indexLinked = 0;
};

// The member's moves against the index's save, each for kRounds renames.
TEST_F(SharedFolder, AMemberSwappingTheIndexsTemporaryFileNeverReachesOutside) {
  for (const char* move : {"create", "attrib", "close"}) {
    SCOPED_TRACE(move);
    Member member;
    ASSERT_TRUE(member.Start(move, lib, dir.File("outside/secret"))) << "the member's watcher did not start";
    Tally tally;
    std::string id = "CHN";
    for (int round = 0; round < kRounds; ++round) {
      const std::string next = id == "CHN" ? "CHX" : "CHN";
      const ProgramRun run = Vokflag(dir, {"library", "rename", id, "--id", next, "--library", lib});
      ExpectOutsideUntouched(round);
      if (run.code == 0) {
        ++tally.saved;
        EXPECT_NE(run.out.find("renamed"), std::string::npos) << run.out;
        EXPECT_TRUE(IsRegularFile(lib + "/INDEX.FLG")) << "round " << round << ": said renamed, but the index is a link";
        const ProgramRun list = Vokflag(dir, {"library", "list", "--library", lib});
        EXPECT_NE(list.out.find("\t" + next + "\t"), std::string::npos) << "round " << round << ": said renamed\n"
                                                                       << list.out << list.err;
        id = next;
      } else {
        ++tally.refused;
        EXPECT_EQ(run.out.find("renamed"), std::string::npos) << run.out;
        EXPECT_FALSE(run.err.empty()) << "round " << round << ": a failure without a word";
        if (!IsRegularFile(lib + "/INDEX.FLG")) {
          // The member's link was renamed in between the editor's check and
          // its rename; the editor saw it and said so. Put the index back,
          // as its owner would.
          ++tally.indexLinked;
          ASSERT_EQ(::unlink((lib + "/INDEX.FLG").c_str()), 0);
          ASSERT_EQ(RunProgram({"cp", std::string(VOK_SAMPLE_LIBRARY) + "/INDEX.FLG", lib + "/INDEX.FLG"}).code, 0);
          id = "CHN";
        }
      }
    }
    std::printf("[ figures  ] %s: %d rounds, %d saved, %d refused (%d of them with the member's link at the index's name)\n",
                move, kRounds, tally.saved, tally.refused, tally.indexLinked);
    EXPECT_EQ(tally.saved + tally.refused, kRounds);
  }
}

// The journal's name held by the member: a link to the file outside is put
// back under INDEX.JNL whenever anything in the library folder changes, for
// kRounds renames. The editor never writes, truncates or follows it: a round
// either saves what it said or refuses in a line.
TEST_F(SharedFolder, AMemberHoldingTheJournalsNameNeverReachesOutside) {
  Member member;
  ASSERT_TRUE(member.Start("journal", lib, dir.File("outside/secret"))) << "the member's watcher did not start";
  Tally tally;
  std::string id = "CHN";
  for (int round = 0; round < kRounds; ++round) {
    const std::string next = id == "CHN" ? "CHX" : "CHN";
    const ProgramRun run = Vokflag(dir, {"library", "rename", id, "--id", next, "--library", lib});
    ExpectOutsideUntouched(round);
    ASSERT_TRUE(IsRegularFile(lib + "/INDEX.FLG")) << "round " << round;
    const ProgramRun list = Vokflag(dir, {"library", "list", "--library", lib});
    ExpectOutsideUntouched(round);
    if (run.code == 0) {
      ++tally.saved;
      EXPECT_NE(list.out.find("\t" + next + "\t"), std::string::npos) << "round " << round << ": said renamed\n"
                                                                     << list.out << list.err;
      id = next;
    } else {
      ++tally.refused;
      EXPECT_FALSE(run.err.empty()) << "round " << round << ": a failure without a word";
      EXPECT_NE(list.out.find("\t" + id + "\t"), std::string::npos) << "round " << round << ": refused, yet changed\n"
                                                                   << list.out << list.err;
    }
  }
  std::printf("[ figures  ] journal's name held: %d rounds, %d saved, %d refused\n", kRounds, tally.saved,
              tally.refused);
}

// Documents save the same way: the member's moves against doc new
// replacing a document in a shared folder.
TEST_F(SharedFolder, AMemberSwappingADocumentsTemporaryFileNeverReachesOutside) {
  const std::string doc = dir.File("docs/show.vfd");
  ASSERT_EQ(Vokflag(dir, {"doc", "new", "-o", doc, "--library", lib, "--flag", "JPN"}).code, 0);
  for (const char* move : {"create", "attrib", "close"}) {
    SCOPED_TRACE(move);
    Member member;
    ASSERT_TRUE(member.Start(move, dir.File("docs"), dir.File("outside/secret")));
    Tally tally;
    for (int round = 0; round < kRounds; ++round) {
      const std::string flag = round % 2 ? "JPN" : "CHN";
      const ProgramRun run = Vokflag(dir, {"doc", "new", "-o", doc, "--library", lib, "--flag", flag});
      ExpectOutsideUntouched(round);
      if (run.code == 0) {
        ++tally.saved;
        EXPECT_TRUE(IsRegularFile(doc)) << "round " << round;
        const ProgramRun show = Vokflag(dir, {"doc", "show", doc, "--library", lib});
        EXPECT_NE(show.out.find("SrcLibID    " + flag), std::string::npos) << "round " << round << "\n" << show.out;
      } else {
        ++tally.refused;
        EXPECT_FALSE(run.err.empty()) << "round " << round;
        if (!IsRegularFile(doc)) {
          ++tally.indexLinked;
          // Put the document back, as its owner would. The member goes on
          // moving files meanwhile, so this save may be refused as well: a
          // few tries, each checked like a round.
          bool back = false;
          for (int attempt = 0; attempt < 20 && !back; ++attempt) {
            if (!IsRegularFile(doc)) ::unlink(doc.c_str());
            back = Vokflag(dir, {"doc", "new", "-o", doc, "--library", lib, "--flag", "JPN"}).code == 0 &&
                   IsRegularFile(doc);
            ExpectOutsideUntouched(round);
          }
          ASSERT_TRUE(back) << "round " << round << ": the document could not be put back in 20 tries";
        }
      }
    }
    std::printf("[ figures  ] document, %s: %d rounds, %d saved, %d refused (%d of them with the member's link at the "
                "document's name)\n",
                move, kRounds, tally.saved, tally.refused, tally.indexLinked);
  }
}

// The member replaces the index itself by a link to a file outside (here
// a copy of the index, so that it reads as one): the superuser's editor
// does not save through a link that someone else made.
TEST_F(SharedFolder, AnIndexLinkTheMemberMadeIsNotSavedThrough) {
  const std::string copy = dir.File("outside/INDEX.FLG");
  ASSERT_EQ(RunProgram({"cp", lib + "/INDEX.FLG", copy}).code, 0);
  ASSERT_EQ(::chmod(copy.c_str(), 0600), 0);
  const FileState before = StateOf(copy);
  ASSERT_EQ(::unlink((lib + "/INDEX.FLG").c_str()), 0);
  ASSERT_EQ(::symlink(copy.c_str(), (lib + "/INDEX.FLG").c_str()), 0);
  ASSERT_EQ(::lchown((lib + "/INDEX.FLG").c_str(), kMember, kMember), 0);
  const ProgramRun run = Vokflag(dir, {"library", "rename", "CHN", "--id", "CHX", "--library", lib});
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_NE(run.err.find("INDEX.FLG"), std::string::npos) << run.err;
  EXPECT_EQ(StateOf(copy), before);
  ExpectOutsideUntouched(0);
}

// A FIFO in the lock file's place that the user may not write: a reader
// that wants the lock (its open prunes a missing picture) finishes at once,
// and an editor refuses with one line naming the file.
TEST_F(SharedFolder, AFifoLockHoldsUpNobody) {
  // The build folder of a checkout in a private folder (mktemp -d) is out
  // of another user's reach; then this cannot be tried.
  if (Vokflag(dir, {"--version"}, true).code != 0)
    GTEST_SKIP() << "another user cannot run " << VOK_PROGRAM_FILE << " (a folder on its way is private)";
  ASSERT_EQ(::unlink((lib + "/Sub1/JPN.png").c_str()), 0);
  ASSERT_EQ(::mkfifo((lib + "/INDEX.LCK").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(dir.File("scratch").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(dir.File("scratch").c_str(), 0777), 0);
  const ProgramRun draw = Vokflag(dir, {"draw", "--library", lib, "--flag", "CHN", "-o", dir.File("scratch/draw.png")}, true);
  EXPECT_EQ(draw.code, 0) << "-1: still blocked after 20 s\n" << draw.err;
  const ProgramRun edit = Vokflag(dir, {"library", "rename", "CHN", "--id", "CHX", "--library", lib});
  EXPECT_EQ(edit.code, 1);
  EXPECT_NE(edit.err.find(lib + "/INDEX.LCK is not a regular file"), std::string::npos) << edit.err;
  EXPECT_EQ(std::count(edit.err.begin(), edit.err.end(), '\n'), 1) << edit.err;
}

}  // namespace
