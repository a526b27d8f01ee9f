// Letter case at the OS boundary, and what counts as proof that a file is
// not there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/File.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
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
