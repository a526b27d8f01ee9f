// A picture is missing only when no file of its folder can be it: other
// letter case, another Unicode normalisation, the bytes of a code page, or
// another spelling of the category folder all count, and are what a draw
// then reads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "platform/FileSystem.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;

struct Case {
  const char* label;
  const char16_t* picFile;  // as the index has it
  const char* onDisk;       // the file that is there, bytes as the OS has them
  const char* codePage;     // VOK_CODEPAGE, or null for none
  const char* emptyFolder;  // another spelling of the folder, made empty, or null
  bool kept;
};

const Case kCases[] = {
    {"GBK bytes, as a Windows archive unpacks", u"\u4E2D\u56FD.png", "Sub1/\xD6\xD0\xB9\xFA.png", nullptr, nullptr, true},
    {"Big5 bytes", u"\u4E2D\u570B.png", "Sub1/\xA4\xA4\xB0\xEA.png", nullptr, nullptr, true},
    {"GBK bytes with VOK_CODEPAGE=GBK", u"\u4E2D\u56FD.png", "Sub1/\xD6\xD0\xB9\xFA.png", "GBK", nullptr, true},
    {"GBK bytes read as Latin-1 are another name", u"\u4E2D\u56FD.png", "Sub1/\xD6\xD0\xB9\xFA.png", "ISO-8859-1",
     nullptr, false},
    {"decomposed on disk (NFD), composed in the index", u"Caf\u00E9.png", "Sub1/Cafe\xCC\x81.png", nullptr, nullptr, true},
    {"composed on disk, decomposed in the index", u"Cafe\u0301.png", "Sub1/Caf\xC3\xA9.png", nullptr, nullptr, true},
    {"decomposed and in other letter case", u"caf\u00E9.png", "Sub1/CAFe\xCC\x81.PNG", nullptr, nullptr, true},
    {"an empty Sub1 beside the SUB1 that holds it", u"AAA.png", "SUB1/AAA.png", nullptr, "Sub1", true},
    {"an empty SUB1 beside the Sub1 that holds it", u"AAA.png", "Sub1/aaa.PNG", nullptr, "SUB1", true},
    {"another name altogether", u"AAA.png", "Sub1/AAB.png", nullptr, nullptr, false},
    // A name added here from bytes that are not UTF-8 keeps them in the
    // index (U+DC00 plus the byte), whatever the code pages make of them.
    {"bytes no code page takes, kept in the index", u"fin\xDCE9\xDCFF.png", "Sub1/fin\xE9\xFF.png", nullptr, nullptr,
     true},
    {"kept bytes in other letter case", u"FIN\xDCE9\xDCFF.PNG", "Sub1/fin\xE9\xFF.png", nullptr, nullptr, true},
    {"GBK bytes kept as bytes in the index", u"\xDCD6\u0439\xDCFA.png", "Sub1/\xD6\xD0\xB9\xFA.png", nullptr, nullptr,
     true},
    {"kept bytes of another name", u"fin\xDCE9\xDCFE.png", "Sub1/fin\xE9\xFF.png", nullptr, nullptr, false},
    // Not a spelling, but not missing either: an editor (or an older
    // session) keeps it aside until its index is written.
    {"kept aside under ~DL", u"AAA.png", "Sub1/~DL1F~AAA.png", nullptr, nullptr, true},
};
}  // namespace

TEST(PictureSpelling, APictureIsMissingOnlyWhenNoFileOfItsFolderCanBeIt) {
  CVokFlagLibrary& lib = GetFlagLibrary();
  LibraryStateGuard guard;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    if (c.codePage)
      ::setenv("VOK_CODEPAGE", c.codePage, 1);
    else
      ::unsetenv("VOK_CODEPAGE");
    // The index names a second flag whose picture is there as spelled, so
    // that a save is seen to keep the other entries.
    VokFlagLibraryTestAccess::Clear();
    ASSERT_EQ(lib.Open(dir.WPath()), 1);
    VokFlagLibraryTestAccess::Add(0, u"ONE", c.picFile);
    VokFlagLibraryTestAccess::Add(0, u"TWO", u"TWO.png");
    lib.SetModified();
    ASSERT_EQ(lib.Close(), 1);
    fs::remove_all(dir.File("Sub1"));
    WriteFileBytes(dir.File(c.onDisk), {1});
    WriteFileBytes(fs::path(dir.File(c.onDisk)).parent_path().string() + "/TWO.png", {2});
    if (c.emptyFolder) fs::create_directories(dir.File(c.emptyFolder));
    const auto index = ReadFileBytes(dir.File("INDEX.FLG"));

    VokFlagLibraryTestAccess::Clear();
    ASSERT_EQ(lib.Open(dir.WPath()), 1);
    EXPECT_EQ(lib.FindFlag(u"ONE") != nullptr, c.kept);
    EXPECT_EQ(lib.IsModified(), c.kept ? 0 : 1);
    CVokFlagIndexObj* one = lib.FindFlag(u"ONE");
    if (one && !std::string(c.onDisk).starts_with("Sub1/~DL")) {
      EXPECT_EQ(AfxOsPath(one->GetPicPath()), dir.File(c.onDisk)) << "the file found is the one read";
    }
    EXPECT_EQ(lib.Close(), 1);
    if (c.kept) {
      EXPECT_EQ(ReadFileBytes(dir.File("INDEX.FLG")), index) << "nothing was pruned, nothing written";
    }
    VokFlagLibraryTestAccess::Clear();
  }
  ::unsetenv("VOK_CODEPAGE");
}
