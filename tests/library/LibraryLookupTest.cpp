/*
 * Checks how a category number selects a list and folder, how an entry's picture path is built or
 * refused, and how entries are counted, found and copied. The library tests share the one
 * process-wide library, so each that changes it first takes a LibraryStateGuard. Entries go
 * straight into the lists and SetOpen supplies an invented root, so no index or picture is read
 * from disk. Whether the library counts as open matters to paths, counts and positions, but not to
 * FindFlag.
 */
#include <gtest/gtest.h>

#include "library/FlagCategory.h"
#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "platform/MemoryFaults.h"
#include "tests/support/LibraryTestAccess.h"

using Lib = VokFlagLibraryTestAccess;

// Categories 0 to 5 map to themselves and any other value tried falls back to 0, down to
// INT32_MIN. GetFlagList follows the same rule, so 7 and -1 return the very list that 0 does.
TEST(FlagCategory, ListsAndFolders) {
  struct { int category, list; const char16_t* folder; } cases[] = {
      {0, 0, u"Sub1\\"}, {1, 1, u"Sub2\\"}, {2, 2, u"Sub3\\"}, {3, 3, u"Sub4\\"}, {4, 4, u"Sub5\\"},
      {5, 5, u"Sub6\\"}, {6, 0, u"Sub1\\"}, {7, 0, u"Sub1\\"}, {-1, 0, u"Sub1\\"}, {INT32_MIN, 0, u"Sub1\\"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(FlagCategoryList(c.category), c.list) << c.category;
    EXPECT_EQ(CString(FlagCategoryFolder(c.category)), CString(c.folder)) << c.category;
  }
  EXPECT_EQ(GetFlagLibrary().GetFlagList(7), GetFlagLibrary().GetFlagList(0));
  EXPECT_EQ(GetFlagLibrary().GetFlagList(-1), GetFlagLibrary().GetFlagList(0));
}

TEST(FlagLibrary, PicturePathRule) {
  LibraryStateGuard guard;
  CVokFlagIndexObj* un = Lib::Add(1, u"UN", u"UN.bmp");
  EXPECT_EQ(un->GetPicPath(), CString());  // closed
  Lib::SetOpen(TRUE, u"D:\\Data\\Flag");
  // A path is the root, a backslash, the category's folder and the bare file name. A name that
  // could lead out of that folder gives an empty path, while an empty name gives the folder
  // itself.
  struct { const char* label; int category; const char16_t* picFile; const char16_t* path; } cases[] = {
      {"category 1", 1, u"UN.bmp", u"D:\\Data\\Flag\\Sub2\\UN.bmp"},
      {"category 5", 5, u"X.png", u"D:\\Data\\Flag\\Sub6\\X.png"},
      {"category 7 is 0", 7, u"X.png", u"D:\\Data\\Flag\\Sub1\\X.png"},
      {"category -1 is 0", -1, u"X.png", u"D:\\Data\\Flag\\Sub1\\X.png"},
      {"empty name gives the folder", 0, u"", u"D:\\Data\\Flag\\Sub1\\"},
      {"backslash", 0, u"..\\..\\secret.png", u""},
      {"slash", 0, u"../x.png", u""},
      {"drive", 0, u"C:x.png", u""},
      {"dot", 0, u".", u""},
      {"dot dot", 0, u"..", u""},
      {"dots inside a name are fine", 0, u"a..b.png", u"D:\\Data\\Flag\\Sub1\\a..b.png"},
  };
  for (auto& c : cases) {
    // The entry stays in list 1 throughout; the path follows its Category field, not the list that
    // holds it.
    un->Category = c.category;
    un->PicFile = c.picFile;
    EXPECT_EQ(un->GetPicPath(), CString(c.path)) << c.label;
  }
  // A bare name with a NUL, at which the OS would cut the path short.
  un->Category = 0;
  // The length 8 counts C, H, N, the NUL and ".png". Without it the string would end at the NUL
  // and the test would only see "CHN".
  un->PicFile = CString(u"CHN\0.png", 8);
  EXPECT_EQ(un->GetPicPath(), CString()) << "a NUL in a bare name";
  // A root that already ends in a backslash gets a second one, since the parts are simply joined.
  Lib::SetOpen(TRUE, u"D:\\Data\\Flag\\");
  un->Category = 0;
  un->PicFile = u"A.png";
  EXPECT_EQ(un->GetPicPath(), CString(u"D:\\Data\\Flag\\\\Sub1\\A.png"));  // nothing is normalised
}

// A closed library reports no entries even when its lists hold some. Once open, three entries give
// positions 0 to 2, and 3 or -1 gives null.
TEST(FlagLibrary, CountsAndPositions) {
  LibraryStateGuard guard;
  CVokFlagIndexObj* a = Lib::Add(0, u"CHN", u"CHN.png");
  Lib::Add(0, u"USA", u"USA.png");
  CVokFlagIndexObj* c = Lib::Add(0, u"FRA", u"FRA.png");
  EXPECT_EQ(GetFlagLibrary().GetFlagCount(0), 0);  // closed, though the list holds three
  EXPECT_EQ(GetFlagLibrary().GetFlagAt(0, 0), nullptr);
  Lib::SetOpen(TRUE, u"/lib");
  EXPECT_EQ(GetFlagLibrary().GetFlagCount(0), 3);
  EXPECT_EQ(GetFlagLibrary().GetFlagCount(7), 3);
  EXPECT_EQ(GetFlagLibrary().GetFlagCount(1), 0);
  EXPECT_EQ(GetFlagLibrary().GetFlagAt(0, 0), a);
  EXPECT_EQ(GetFlagLibrary().GetFlagAt(0, 2), c);
  EXPECT_EQ(GetFlagLibrary().GetFlagAt(0, 3), nullptr);
  EXPECT_EQ(GetFlagLibrary().GetFlagAt(0, -1), nullptr);
  EXPECT_EQ(GetFlagLibrary().GetRootPath(), CString(u"/lib"));
}

TEST(FlagLibrary, FindFlagIgnoresCaseAndTakesTheFirst) {
  LibraryStateGuard guard;
  // Added first but to list 2, so it must lose to list 1: the order of the lists counts before the
  // order of adding. Within list 1 the earlier "dup" wins over "Dup".
  Lib::Add(2, u"DUP", u"late.png");
  CVokFlagIndexObj* first = Lib::Add(1, u"dup", u"early.png");
  Lib::Add(1, u"Dup", u"later.png");
  CVokFlagIndexObj* chn = Lib::Add(0, u"CHN", u"CHN.png");
  // FindFlag walks the lists whether or not the library is open.
  EXPECT_EQ(GetFlagLibrary().FindFlag(u"chn"), chn);
  EXPECT_EQ(GetFlagLibrary().FindFlag(u"DUP"), first);
  EXPECT_EQ(GetFlagLibrary().FindFlag(u""), nullptr);
  EXPECT_EQ(GetFlagLibrary().FindFlag(nullptr), nullptr);
  // The whole ID has to match; a prefix of "CHN" is not enough.
  EXPECT_EQ(GetFlagLibrary().FindFlag(u"CH"), nullptr);
}

// The copy must have equal fields but its own icon bits, so that changing or deleting it leaves
// the original alone.
TEST(FlagIndexObj, MakeCopyIsEqualAndSeparate) {
  CVokFlagIndexObj e;
  e.FlagID = u"CHN";
  e.PicFile = u"CHN.png";
  e.ChnName = u"中国";
  e.ChnAbbr = u"中";
  e.EngName = u"China";
  e.EngAbbr = u"PRC";
  e.Category = 3;
  // The parentheses zero the buffer, so the 9 at index 5 is the only mark, and finding it in the
  // copy shows the bits were carried over.
  BYTE* bits = new BYTE[CVokIconObj::BitsSize(CSize(48, 36))]();
  bits[5] = 9;
  e.Icon.SetIcon(bits, CSize(48, 36));

  CVokObject* made = e.MakeCopy();
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(CVokFlagIndexObj)));
  auto* copy = static_cast<CVokFlagIndexObj*>(made);
  EXPECT_EQ(copy->FlagID, e.FlagID);
  EXPECT_EQ(copy->PicFile, e.PicFile);
  EXPECT_EQ(copy->ChnName, e.ChnName);
  EXPECT_EQ(copy->ChnAbbr, e.ChnAbbr);
  EXPECT_EQ(copy->EngName, e.EngName);
  EXPECT_EQ(copy->EngAbbr, e.EngAbbr);
  EXPECT_EQ(copy->Category, 3);
  // Different pointers with the same byte at index 5 show that the buffer was duplicated, not
  // shared.
  EXPECT_NE(copy->Icon.GetBits(), e.Icon.GetBits());
  EXPECT_EQ(copy->Icon.GetBits()[5], 9);
  copy->FlagID = u"USA";
  copy->Category = 0;
  EXPECT_EQ(e.FlagID, CString(u"CHN"));
  EXPECT_EQ(e.Category, 3);
  delete copy;

  // Makes the object allocation inside MakeCopy fail, which must come back as null. The reset
  // keeps the fault from reaching later tests.
  afxtest::FailObjectAlloc(1);
  EXPECT_EQ(e.MakeCopy(), nullptr);
  afxtest::ResetAllocFaults();
}
