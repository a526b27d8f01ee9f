/*
 * Checks that a path is rewritten in place only when its own file is missing and a file of the
 * same name lies beside the document being loaded. The document is set before each call, since the
 * relocation takes it from shared state and not from an argument.
 */
#include <gtest/gtest.h>

#include "hostapi/VokPublicApi.h"
#include "tests/support/TempDir.h"

TEST(RelocateFile, APathThatNamesNoFileMovesToTheDocumentsFolderWhenTheFileIsThere) {
  TempDir dir;
  WriteFileText(dir.File("doc/pic.png"), "p");
  WriteFileText(dir.File("old/there.png"), "t");
  const CString document = dir.WFile("doc/caption.vfd");
  struct Case {
    const char* label;
    CString path;
    CString loading;
    CString expected;
  };
  const Case cases[] = {
      {"moved with the document", dir.WFile("gone/pic.png"), document, dir.WFile("doc/pic.png")},
      {"written on another system", CString(u"C:\\Pictures\\pic.png"), document, dir.WFile("doc/pic.png")},
      {"still where it was", dir.WFile("old/there.png"), document, dir.WFile("old/there.png")},
      {"nowhere to be found", dir.WFile("gone/other.png"), document, dir.WFile("gone/other.png")},
      {"no document being loaded", dir.WFile("gone/pic.png"), CString(), dir.WFile("gone/pic.png")},
      {"a name that is a folder", dir.WFile("x/.."), document, dir.WFile("x/..")},
      {"empty", CString(), document, CString()},
  };
  for (const Case& c : cases) {
    VokPublicSetLoadingDocument(c.loading);
    CString path = c.path;
    int changed = VokPublicRelocateFile(path);
    EXPECT_EQ(path, c.expected) << c.label;
    // The return value must agree with the path: 1 if it was rewritten, otherwise 0.
    EXPECT_EQ(changed, path != c.path ? 1 : 0) << c.label;
  }
  // The setting outlasts the loop, so it is cleared for later tests.
  VokPublicSetLoadingDocument(CString());
}
