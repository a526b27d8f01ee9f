#include "platform/FileSystem.h"

#include <gtest/gtest.h>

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
