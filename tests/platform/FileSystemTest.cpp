#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include "platform/OsFileCalls.h"
#include "tests/support/TempDir.h"

TEST(FileSystem, BackslashPathsReachTheOs) {
  TempDir dir;
  WriteFileText(dir.File("Sub1/CHN.png"), "x");
  CString winPath = dir.WPath() + u"\\Sub1\\CHN.png";
  EXPECT_EQ(AfxOsPath(winPath), dir.File("Sub1/CHN.png"));
  EXPECT_TRUE(AfxFileExists(winPath));
  EXPECT_FALSE(AfxFileExists(dir.WPath() + u"\\Sub1"));
  EXPECT_TRUE(AfxFolderExists(dir.WPath() + u"\\Sub1\\"));
  EXPECT_EQ(GetFileAttributesW(dir.WPath() + u"\\Sub1\\missing.png"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(u""), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST(FileSystem, NonAsciiNamesAreUtf8OnDisk) {
  TempDir dir;
  WriteFileText(dir.File("中国.png"), "x");
  EXPECT_TRUE(AfxFileExists(dir.WPath() + u"\\中国.png"));
}

// A name as spelled costs one status call; one in another letter case still
// resolves. Inside an identity scope each path is asked of the OS once and
// keeps its first answer, existence included; outside, a change shows.
TEST(FileSystem, IdentityScopeAsksEachPathOnce) {
  TempDir dir;
  WriteFileText(dir.File("Sub/Flag.png"), "x");
  const CString path = dir.WPath() + u"\\Sub\\Flag.png";
  const CString otherCase = dir.WPath() + u"\\sub\\FLAG.PNG";
  AFX_FILE_IDENTITY first, again;
  unsigned long long before = afxtest::OsFileCalls();
  ASSERT_TRUE(AfxGetFileIdentity(path, first));
  EXPECT_EQ(afxtest::OsFileCalls() - before, 1u);
  ASSERT_TRUE(AfxGetFileIdentity(otherCase, again));
  EXPECT_EQ(first, again);
  {
    CFileIdentityScope scope;
    CFileIdentityScope inner;  // changes nothing
    ASSERT_TRUE(AfxGetFileIdentity(path, again));
    WriteFileText(dir.File("Sub/Flag.png"), "longer now");
    before = afxtest::OsFileCalls();
    EXPECT_TRUE(AfxFileExists(path));
    ASSERT_TRUE(AfxGetFileIdentity(path, again));
    EXPECT_EQ(afxtest::OsFileCalls() - before, 0u);
    EXPECT_EQ(first, again);
    EXPECT_FALSE(AfxGetFileIdentity(dir.WPath() + u"\\Sub\\missing.png", again));
    EXPECT_FALSE(AfxFileExists(dir.WPath() + u"\\Sub\\missing.png"));
  }
  ASSERT_TRUE(AfxGetFileIdentity(path, again));
  EXPECT_NE(first.size, again.size);
}
