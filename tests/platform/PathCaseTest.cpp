// Letter case at the OS boundary, and what counts as proof that a file is
// not there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/File.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/FolderMemo.h"
#include "platform/OsFileCalls.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;

TEST(PathCase, ANameThatDoesNotExistAsSpelledResolvesIgnoringCase) {
  TempDir dir;
  WriteFileText(dir.File("SUB2/CHN.PNG"), "x");
  // Needs a file system that tells letter case apart; otherwise a.png and A.png would be one file
  // and the second write would replace the first.
  WriteFileText(dir.File("Both/a.png"), "exact");
  WriteFileText(dir.File("Both/A.png"), "other");
  // Neither name is spelled b.png, the one asked for. B is 0x42 and b is 0x62, so B.png sorts
  // first and is chosen.
  WriteFileText(dir.File("Many/B.png"), "B");
  WriteFileText(dir.File("Many/b.PNG"), "b");
  struct Case { const char* label; const char* asked; const char* onDisk; };
  const Case cases[] = {
      {"folder and file in other case", "Sub2\\CHN.png", "SUB2/CHN.PNG"},
      {"exact spelling wins", "Both\\a.png", "Both/a.png"},
      {"exact spelling wins over the other", "Both\\A.png", "Both/A.png"},
      {"among case-only matches the first byte by byte", "Many\\b.png", "Many/B.png"},
      {"a new file keeps the spelling asked for", "Sub2\\New.png", "SUB2/New.png"},
      {"a new folder and file keep theirs", "Sub7\\x\\Y.png", "Sub7/x/Y.png"},
  };
  for (const Case& c : cases) {
    // Each component is resolved by itself: Sub2\New.png takes the folder's spelling from disk,
    // SUB2, while New.png, which matches nothing, stays as asked.
    CString asked = dir.WPath() + u"\\" + CString::FromUtf8(c.asked);
    EXPECT_EQ(AfxOsPath(asked), dir.File(c.onDisk)) << c.label;
  }
  // Reading, existence, copying and removing all go through it.
  CString picture = dir.WPath() + u"\\sub2\\chn.png";
  EXPECT_TRUE(AfxFileExists(picture));
  EXPECT_TRUE(AfxFolderExists(dir.WPath() + u"\\sub2"));
  CFile f;
  EXPECT_TRUE(f.Open(picture, CFile::modeRead));
  f.Close();
  // The last TRUE forbids overwriting, so this also shows that copy.png was not there before.
  EXPECT_TRUE(CopyFileW(picture, dir.WPath() + u"\\SUB2\\copy.png", TRUE));
  EXPECT_TRUE(PathExists(dir.File("SUB2/copy.png")));
  EXPECT_TRUE(DeleteFileW(dir.WPath() + u"\\sub2\\COPY.PNG"));
  EXPECT_FALSE(PathExists(dir.File("SUB2/copy.png")));
}

// TRUE means absence was proved: the folder could be read and no entry has that name in any letter
// case. FALSE means only that there is no such proof, so Sub9\JPN.png gives FALSE although it does
// not exist either. A caller must not take FALSE to mean that the file is there.
TEST(PathCase, OnlyAFolderReadInFullProvesAFileAbsent) {
  TempDir dir;
  WriteFileText(dir.File("Sub1/CHN.PNG"), "x");
  fs::create_directories(dir.File("Sub1/dir.png"));
  struct Case { const char* label; const char* path; bool absent; };
  const Case cases[] = {
      {"not in a folder that was read", "Sub1\\JPN.png", true},
      {"there in other letter case", "Sub1\\chn.png", false},
      {"a folder of that name is something", "Sub1\\dir.png", false},
      {"the folder itself is missing", "Sub9\\JPN.png", false},
      {"a file where the folder should be", "Sub1\\CHN.PNG\\x.png", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AfxIsFileAbsent(dir.WPath() + u"\\" + CString::FromUtf8(c.path)), c.absent ? TRUE : FALSE) << c.label;
  EXPECT_FALSE(AfxIsFileAbsent(u""));
}

TEST(PathCase, OnlyRegularFilesOpenAsFiles) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0666), 0);
  fs::create_directories(dir.File("folder"));
  // A link is judged by what it points to; here that is a device whose data never ends.
  fs::create_symlink("/dev/zero", dir.File("zero"));
  struct Case { const char* label; std::string path; UINT mode; };
  const Case cases[] = {
      {"a FIFO, for reading (would wait for a writer)", dir.File("fifo"), CFile::modeRead},
      {"a FIFO, for writing (would wait for a reader)", dir.File("fifo"), CFile::modeCreate | CFile::modeWrite},
      {"a folder", dir.File("folder"), CFile::modeRead},
      {"a link to a device", dir.File("zero"), CFile::modeRead},
      {"a device, for writing", "/dev/null", CFile::modeCreate | CFile::modeWrite},
  };
  for (const Case& c : cases) {
    CFile f;
    // A new exception object for each case, so a cause left by one case cannot satisfy the check
    // in the next.
    CFileException e;
    EXPECT_FALSE(f.Open(CString::FromUtf8(c.path), c.mode, &e)) << c.label;
    EXPECT_EQ(e.m_cause, CFileException::accessDenied) << c.label;
  }
  // The attempt with modeCreate must leave the FIFO in place, neither removed nor replaced by a
  // regular file.
  struct stat st {};
  EXPECT_TRUE(::stat(dir.File("fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}
}  // namespace

namespace {

// Sets a folder's modification time an hour back, as a folder that has held
// still looks (its change time moves to now, which the memo allows).
void Settled(const std::string& folder) {
  const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, folder.c_str(), times, 0)) << folder;
}

// Runs in `folder` and goes back where it was, so that relative paths never
// reach the folders above (which other programs change all the time).
struct InFolder {
  fs::path was = fs::current_path();
  explicit InFolder(const std::string& folder) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(was); }
};

}  // namespace

// A command that looks up many missing names in one big folder reads it once
// under a memo scope; the answers are those of a lookup without the memo,
// and a folder that changes is read again.
TEST(PathCase, AMemoScopeReadsABigFolderOnceForManyNames) {
  TempDir dir;
  constexpr int kEntries = 2000;
  for (int i = 0; i < kEntries; ++i) WriteFileText(dir.File("Big/P" + std::to_string(i) + ".PNG"), "x");
  Settled(dir.File("Big"));
  Settled(dir.Path());
  const InFolder in(dir.Path());

  struct Case { const char* label; const char* asked; const char* onDisk; BOOL absent; };
  const Case cases[] = {
      {"exact", "Big\\P7.PNG", "Big/P7.PNG", FALSE},
      {"in other letter case", "big\\p8.png", "Big/P8.PNG", FALSE},
      {"not there", "Big\\none.png", "Big/none.png", TRUE},
      {"in no such folder", "Small\\P7.PNG", "Small/P7.PNG", FALSE},
  };
  for (const bool memo : {false, true}) {
    std::optional<CFolderMemoScope> scope;
    if (memo) scope.emplace();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (memo ? ", memo" : ", no memo"));
      EXPECT_EQ(c.onDisk, AfxOsPath(CString::FromUtf8(c.asked)));
      EXPECT_EQ(c.absent, AfxIsFileAbsent(CString::FromUtf8(c.asked)));
    }
  }

  // Entries read for one missing name, then for forty more.
  const auto entriesFor = [](int names) {
    const unsigned long long before = afxtest::OsFolderEntriesRead();
    for (int i = 0; i < names; ++i) AfxOsPath(CString::FromUtf8("Big\\missing" + std::to_string(i) + ".png"));
    return afxtest::OsFolderEntriesRead() - before;
  };
  {
    const CFolderMemoScope scope;
    const unsigned long long one = entriesFor(1);
    EXPECT_GE(one, unsigned(kEntries));
    EXPECT_LT(entriesFor(40), unsigned(kEntries)) << "the big folder was read again";

    // A name made after the folder was read is found, and one removed is
    // gone: the folder's times moved, so it is read again.
    WriteFileText(dir.File("Big/NEW.PNG"), "x");
    EXPECT_EQ("Big/NEW.PNG", AfxOsPath(u"Big\\new.png"));
    fs::remove(dir.File("Big/NEW.PNG"));
    EXPECT_TRUE(AfxIsFileAbsent(u"Big\\new.png"));
    // A folder changed just now might change again within the same tick of
    // its clock: it is read again for every name until it has held still.
    EXPECT_GE(entriesFor(3), 3u * kEntries);
  }
  // Outside a scope every lookup reads the folder.
  Settled(dir.File("Big"));
  EXPECT_GE(entriesFor(3), 3u * kEntries);
}
