// File copy, status, removal and path splitting of the OS layer.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/Exceptions.h"
#include "platform/FileOps.h"
#include "platform/FileReplace.h"
#include "tests/support/TempDir.h"

namespace {

// Emptying the target before reading would destroy the source when both are one file. The three
// spellings show that comparing the path text would not be enough to notice this.
TEST(FileOpsTest, CopyOntoItselfLeavesTheFileWholeHoweverItIsNamed) {
  TempDir dir;
  WriteFileText(dir.File("a.png"), "picture bytes");
  EXPECT_TRUE(CopyFileW(dir.WFile("a.png"), dir.WFile("a.png"), FALSE));
  EXPECT_TRUE(CopyFileW(dir.WFile("a.png"), dir.WFile("./a.png"), FALSE));
  EXPECT_TRUE(CopyFileW(dir.WFile("a.png"), dir.WPath() + u"\\a.png", FALSE));
  auto bytes = ReadFileBytes(dir.File("a.png"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "picture bytes");
}

TEST(FileOpsTest, CopyReplacesOrRefusesAndLeavesNoTraceWhenItFails) {
  TempDir dir;
  WriteFileText(dir.File("src"), "new");
  WriteFileText(dir.File("dst"), "old");
  // TRUE refuses an existing target, and FALSE below replaces it.
  EXPECT_FALSE(CopyFileW(dir.WFile("src"), dir.WFile("dst"), TRUE));
  EXPECT_EQ(ReadFileBytes(dir.File("dst")), std::vector<unsigned char>({'o', 'l', 'd'}));
  EXPECT_TRUE(CopyFileW(dir.WFile("src"), dir.WFile("dst"), FALSE));
  EXPECT_EQ(ReadFileBytes(dir.File("dst")), std::vector<unsigned char>({'n', 'e', 'w'}));
  // A copy that can't read its source must not have touched the target, which is checked after
  // both failures.
  EXPECT_FALSE(CopyFileW(dir.WFile("missing"), dir.WFile("dst"), FALSE));
  EXPECT_FALSE(CopyFileW(dir.WFile("src"), dir.WFile("no-such-folder/dst"), FALSE));
  EXPECT_EQ(ReadFileBytes(dir.File("dst")), std::vector<unsigned char>({'n', 'e', 'w'}));
}

TEST(FileOpsTest, StatusAndRemoval) {
  TempDir dir;
  WriteFileText(dir.File("f"), "12345");
  AFX_FILE_STATUS st;
  ASSERT_TRUE(AfxGetFileStatus(dir.WFile("f"), st));
  EXPECT_EQ(st.m_size, 5);
  EXPECT_TRUE(DeleteFileW(dir.WFile("f")));
  EXPECT_FALSE(PathExists(dir.File("f")));
  EXPECT_FALSE(AfxGetFileStatus(dir.WFile("f"), st));
  EXPECT_FALSE(DeleteFileW(dir.WFile("f"))) << "a missing file is not removed";
}

TEST(FileOpsTest, SplitPath) {
  // The parts are drive, folder with its last separator, name, and extension with its dot. A part
  // that is missing comes back as an empty string.
  struct Case { const char* label; const char16_t* path; const char16_t* parts[4]; };
  const Case cases[] = {
      {"full", u"C:\\pics\\flag.png", {u"C:", u"\\pics\\", u"flag", u".png"}},
      {"os separators", u"/tmp/a.b/flag", {u"", u"/tmp/a.b/", u"flag", u""}},
      {"last dot", u"x.tar.gz", {u"", u"", u"x.tar", u".gz"}},
      {"folder only", u"dir\\", {u"", u"dir\\", u"", u""}},
  };
  for (const Case& c : cases) {
    // Sizes include the terminator, so three units just hold a drive letter, the colon and the
    // zero.
    WCHAR d[3], p[256], f[256], e[256];
    ASSERT_EQ(_wsplitpath_s(c.path, d, 3, p, 256, f, 256, e, 256), 0) << c.label;
    const WCHAR* got[4] = {d, p, f, e};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CString(got[i]), CString(c.parts[i])) << c.label << " part " << i;
  }
  WCHAR d[3], p[256], f[4], e[256];
  // Four units hold three letters, too few for the name. The folder would have fitted, yet it is
  // cleared as well, so a failed call leaves no partial result there.
  EXPECT_EQ(_wsplitpath_s(u"a\\toolong.png", d, 3, p, 256, f, 4, e, 256), ERANGE);
  EXPECT_EQ(CString(p), CString(u""));
  EXPECT_EQ(_wsplitpath_s(nullptr, d, 3, p, 256, f, 4, e, 256), EINVAL);
}

}  // namespace
