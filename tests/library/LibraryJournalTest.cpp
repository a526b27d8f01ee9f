// What a session that never closed leaves, and who may settle it: the
// journal beside the index, recovery only under a lock had at once, and
// readers that neither wait for an editor nor take its work for missing.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "platform/FileSystem.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, Bytes>;

// Another program holding the library's lock, as `flock INDEX.LCK ...`
// does, until the object goes.
class LockHeldElsewhere {
public:
  // Returns only once the child has reported over the pipe, so the lock is already held when the
  // next statement of a test runs. Without that wait a test could open the library before the
  // child reached flock and would see a free lock.
  explicit LockHeldElsewhere(const std::string& lock) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0666);
      // A failed open or flock is reported too, as 0, so the parent gets an answer and records a
      // test failure instead of going on without a lock.
      char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 1 : 0;
      if (::write(ready[1], &ok, 1) != 1) _exit(1);
      ::pause();
      _exit(0);
    }
    char ok = 0;
    if (::read(ready[0], &ok, 1) != 1 || !ok) ADD_FAILURE() << "the other holder could not lock";
    ::close(ready[0]);
    ::close(ready[1]);
  }
  // Killing the child closes its descriptors, which drops the flock. Waiting for it makes sure the
  // lock is free, and no zombie is left, before the test goes on.
  ~LockHeldElsewhere() {
    // Guards kill as well as waitpid: kill with -1 would signal every process the user may signal,
    // and with 0 the test's own process group.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }

private:
  pid_t m_pid = -1;
};

class LibraryJournal : public ::testing::Test {
protected:
  CVokFlagLibrary& lib = GetFlagLibrary();
  LibraryStateGuard guard;
  TempDir dir;
  // The state on disk after SetUp. Rows derive their expected files from it, and the loops write
  // it back between rows.
  Files before;

  void SetUp() override {
    // AAA and BBB in the index, their pictures in Sub1.
    ASSERT_EQ(lib.Open(dir.WPath()), 1);
    for (const char16_t* id : {u"AAA", u"BBB"}) {
      CString pic = CString(id) + u".png";
      VokFlagLibraryTestAccess::Add(0, id, pic);
      WriteFileBytes(dir.File("Sub1/" + pic.ToUtf8()), {1, 2, 3});
    }
    // Marks the library changed so that Close writes the two entries to the index; adding them
    // only touched the lists in memory.
    lib.SetModified();
    ASSERT_EQ(lib.Close(), 1);
    // The source that Add copies from. It lies in the root, outside Sub1, so emptying Sub1 between
    // rows leaves it alone.
    WriteFileBytes(dir.File("new.png"), {7, 7});
    before = Snapshot();
  }
  // Every file of the library with its bytes, the lock file aside (and
  // the index, for comparing pictures alone).
  Files Snapshot(bool withIndex = true) const {
    // Keys are paths relative to the root, such as "Sub1/AAA.png". INDEX.JNL is not filtered out,
    // so comparing two snapshots also tells whether a journal is present.
    Files files;
    for (auto& e : fs::recursive_directory_iterator(dir.Path()))
      if (e.is_regular_file() && e.path().filename() != "INDEX.LCK" && (withIndex || e.path().filename() != "INDEX.FLG"))
        files[fs::relative(e.path(), dir.Path()).string()] = ReadFileBytes(e.path().string());
    return files;
  }
  // Keeps the order of the list, so the expected vectors check order as well as content.
  std::vector<std::string> Ids() {
    std::vector<std::string> out;
    for (POSITION pos = lib.GetFlagList(0)->GetHeadPosition(); pos;)
      out.push_back(static_cast<CVokFlagIndexObj*>(lib.GetFlagList(0)->GetNext(pos))->FlagID.ToUtf8());
    return out;
  }
  // A session run in a child process that ends without closing, as a kill
  // leaves it; the test's process keeps its own library.
  void KilledSession(const std::function<bool()>& session) {
    // The child has its own copy of the memory but shares the directory, so only what the session
    // put on disk outlives it. _exit skips destructors and exit handlers, so nothing closes the
    // library on the way out.
    pid_t pid = ::fork();
    if (pid == 0) {
      // The child inherits the parent's library as it was at the fork, so it is emptied before
      // Open reads the index.
      VokFlagLibraryTestAccess::Clear();
      _exit(lib.Open(dir.WPath()) && session() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session itself failed";
  }
  CString Pic(const char* name) { return dir.WFile(std::string("Sub1/") + name); }
  // Takes the picture away first and drops the entry only if that worked, so a failure leaves the
  // entry in the list. The index on disk still names the picture until a save.
  bool Delete(const char16_t* id) {
    CVokObList* list = lib.GetFlagList(0);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
      // GetNext moves pos on to the following entry, so the position of this one is kept for
      // DeleteAt.
      POSITION here = pos;
      auto* e = static_cast<CVokFlagIndexObj*>(list->GetNext(pos));
      if (e->FlagID != id) continue;
      if (!lib.RemovePictureWithIndex(e->GetPicPath())) return false;
      list->DeleteAt(here);
      lib.SetModified();
      return true;
    }
    return false;
  }
  // Adds the entry in memory and places a copy of new.png, bytes {7, 7}, under Sub1. Until a save
  // the index on disk does not know the picture.
  bool Add(const char16_t* id, const char* file) {
    VokFlagLibraryTestAccess::Add(0, id, CString::FromUtf8(file));
    lib.SetModified();
    return lib.PlacePicture(dir.WFile("new.png"), Pic(file));
  }
};
}  // namespace

// The saved index decides the outcome: a session killed before its save is undone, and one killed
// after it is completed. Each row runs a session in a child, then opens the library here and
// compares entries and files.
TEST_F(LibraryJournal, TheNextOpenSettlesAKilledSession) {
  Files afterDelete = before;
  afterDelete.erase("Sub1/AAA.png");
  Files afterAdd = before;
  afterAdd["Sub1/CCC.png"] = {7, 7};
  // prepare runs in the test's process with the library closed, session runs in the child, and ids
  // and files describe what the following Open must give.
  struct Case {
    const char* label;
    std::function<void()> prepare;
    std::function<bool()> session;
    std::vector<std::string> ids;
    std::function<Files()> files;
  };
  const Case cases[] = {
      {"delete killed before its save: the picture comes back", [] {}, [&] { return Delete(u"AAA"); },
       {"AAA", "BBB"}, [&] { return before; }},
      {"delete killed after its save: what it set aside goes", [] {},
       [&] { return Delete(u"AAA") && VokFlagLibraryTestAccess::Save(); }, {"BBB"}, [&] { return afterDelete; }},
      {"add killed before its save: its picture goes", [] {}, [&] { return Add(u"CCC", "CCC.png"); },
       {"AAA", "BBB"}, [&] { return before; }},
      {"add killed after its save: its picture stays", [] {},
       [&] { return Add(u"CCC", "CCC.png") && VokFlagLibraryTestAccess::Save(); }, {"AAA", "BBB", "CCC"},
       [&] { return afterAdd; }},
      {"add killed in its copy: the temporary file goes", [] {},
       [&] {
         // Writes the journal notes by hand and then a one-byte temporary file, which is the state
         // of a copy cut off midway: CCC.png does not exist yet. Both files must be absent
         // afterwards.
         const std::string target = dir.File("Sub1/CCC.png"), temp = dir.File("Sub1/.vokcopy-Ab12Cd");
         if (!VokFlagLibraryTestAccess::Note('A', target) || !VokFlagLibraryTestAccess::Note('T', temp)) return false;
         WriteFileBytes(temp, {7});
         return true;
       },
       {"AAA", "BBB"}, [&] { return before; }},
      {"add over a stray file killed before its save: the stray file comes back",
       [&] { WriteFileBytes(dir.File("Sub1/CCC.png"), {5}); }, [&] { return Add(u"CCC", "CCC.png"); }, {"AAA", "BBB"},
       [&] {
         // The stray file held {5} before the session put {7, 7} over it. Removing the added
         // picture would not be enough; the old bytes have to return.
         Files f = before;
         f["Sub1/CCC.png"] = {5};
         return f;
       }},
      {"delete of a picture too long to set aside, killed after its save: the picture goes",
       [&] {
         // 246 letters and ".png" make 250 characters, which fits the usual limit of 255 bytes for
         // a name but leaves only five for anything longer.
         const std::string name = std::string(246, 'L') + ".png";
         ASSERT_EQ(lib.Open(dir.WPath()), 1);
         VokFlagLibraryTestAccess::Add(0, u"LNG", CString::FromUtf8(name));
         WriteFileBytes(dir.File("Sub1/" + name), {8});
         lib.SetModified();
         ASSERT_EQ(lib.Close(), 1);
         // Drops the entries this process still holds; LNG now lives in the saved index, where the
         // child will find it.
         VokFlagLibraryTestAccess::Clear();
       },
       [&] { return Delete(u"LNG") && VokFlagLibraryTestAccess::Save(); }, {"AAA", "BBB"},
       [&] { return before; }},
      {"a picture named like a set-aside one is nobody's to move",
       [&] { WriteFileBytes(dir.File("Sub1/~DL1~BBB.png"), {4}); }, [&] { return Delete(u"AAA"); }, {"AAA", "BBB"},
       [&] {
         // Only AAA's delete is undone. The file with the look-alike name keeps its place and its
         // {4}, and BBB.png is not replaced by it.
         Files f = before;
         f["Sub1/~DL1~BBB.png"] = {4};
         return f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VokFlagLibraryTestAccess::Clear();
    c.prepare();
    KilledSession(c.session);
    EXPECT_TRUE(PathExists(dir.File("INDEX.JNL"))) << "the session left its journal";
    ASSERT_EQ(lib.Open(dir.WPath()), 1);
    EXPECT_EQ(Ids(), c.ids);
    EXPECT_FALSE(lib.IsModified()) << "settling changes no entry";
    Files expected = c.files();
    // The index is left out because a row that saved has other index bytes than before; Ids has
    // checked its content already. The journal stays in the comparison, so equality also proves
    // that Open removed it.
    expected.erase("INDEX.FLG");
    EXPECT_EQ(Snapshot(false), expected);
    EXPECT_EQ(lib.Close(), 1);
    // Back to the start for the next row.
    for (auto& e : fs::directory_iterator(dir.File("Sub1"))) fs::remove(e.path());
    // Runs after Close and rewrites INDEX.FLG along with the pictures, so a row that saved does
    // not change what the next one starts from.
    for (auto& [name, bytes] : before) WriteFileBytes(dir.File(name), bytes);
  }
}

// With no journal to claim it, a "~DL1~" name means nothing special: the entry is listed, and
// opening and closing leaves every byte as it was, index included.
TEST_F(LibraryJournal, APictureNamedLikeASetAsideOneIsAPictureLikeAnyOther) {
  VokFlagLibraryTestAccess::Clear();
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  VokFlagLibraryTestAccess::Add(0, u"ITA", u"~DL1~ITA.png");
  WriteFileBytes(dir.File("Sub1/~DL1~ITA.png"), {6});
  lib.SetModified();
  ASSERT_EQ(lib.Close(), 1);
  const Files written = Snapshot();
  VokFlagLibraryTestAccess::Clear();
  ASSERT_EQ(lib.Open(dir.WPath()), 1);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"AAA", "BBB", "ITA"}));
  EXPECT_EQ(lib.Close(), 1);
  EXPECT_EQ(Snapshot(), written);
}

// While another process holds the lock, Open still succeeds but neither settles the journal nor
// prunes entries. The three rows give it a reason to do one or the other.
TEST_F(LibraryJournal, AReaderThatCannotLockAtOnceChangesNothing) {
  struct Case {
    const char* label;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"an editor's delete is pending (its picture set aside, its journal there)",
       [&] { KilledSession([&] { return Delete(u"AAA"); }); }},
      {"an editor's add is pending (a picture the index does not name)",
       [&] { KilledSession([&] { return Add(u"CCC", "CCC.png"); }); }},
      {"a picture is gone", [&] { fs::remove(dir.File("Sub1/AAA.png")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VokFlagLibraryTestAccess::Clear();
    c.make();
    // Taken after the row's damage, so it includes any journal and set-aside picture; these must
    // still be there when the reader has closed.
    const Files made = Snapshot();
    {
      // Scoped to this block, so the lock is released before the second Open below.
      LockHeldElsewhere editor(dir.File("INDEX.LCK"));
      ASSERT_EQ(lib.Open(dir.WPath()), 1);
      // AAA is listed even in the rows where its picture is not in place, because a picture missed
      // without the lock may be an editor's work in progress.
      EXPECT_EQ(Ids(), (std::vector<std::string>{"AAA", "BBB"})) << "nothing pruned";
      EXPECT_FALSE(lib.IsModified()) << "so Close has nothing to save, and waits for nobody";
      EXPECT_EQ(lib.Close(), 1);
      EXPECT_EQ(Snapshot(), made);
    }
    // Once the lock is free, the next reader settles it.
    VokFlagLibraryTestAccess::Clear();
    ASSERT_EQ(lib.Open(dir.WPath()), 1);
    EXPECT_FALSE(PathExists(dir.File("INDEX.JNL")));
    lib.Close();
    for (auto& e : fs::directory_iterator(dir.File("Sub1"))) fs::remove(e.path());
    // Restores the index too, so nothing the last Close may have written reaches the next row.
    for (auto& [name, bytes] : before) WriteFileBytes(dir.File(name), bytes);
  }
}
