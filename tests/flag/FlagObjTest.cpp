/*
 * Checks how a flag object behaves in memory: its name and path, comparison, validity messages,
 * related files and copying. SrcMode steers nearly all of it: 1 looks SrcLibID up in the flag
 * library, 2 uses SrcPicFile directly, and the other values tested name no picture. Most tests
 * build a flag from four fields and compare the answers for several modes. One that needs a
 * library picture must first add an entry and open the library, which starts closed.
 */
#include "flag/VokFlagObj.h"

#include <gtest/gtest.h>

#include <memory>

#include "hostapi/VokRelatedFileObj.h"
#include "platform/MemoryFaults.h"
#include "platform/ScriptedPerson.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/TempDir.h"

namespace {
class CDerivedFlag : public CVokFlagObj {
  DECLARE_DYNCREATE(CDerivedFlag)
};
IMPLEMENT_DYNCREATE(CDerivedFlag, CVokFlagObj)

struct FlagFields {
  int srcMode;
  CString libId;
  CString picFile;
  // Defaults to 0 so that a case can leave it out of its braces; only tests about the map set it.
  int mapMode = 0;
};

// A flag object set up from its four fields (flag objects cannot be copied
// by construction, as the framework's objects cannot).
std::unique_ptr<CVokFlagObj> Flag(const FlagFields& v) {
  auto f = std::make_unique<CVokFlagObj>();
  f->SrcMode = v.srcMode;
  f->SrcLibID = v.libId;
  f->SrcPicFile = v.picFile;
  f->MapMode = v.mapMode;
  return f;
}

// Each test gets a closed, empty library and a scripted person.
class FlagObjTest : public ::testing::Test {
protected:
  LibraryStateGuard library;
  CScriptedPerson person;
  // Declared after person because members are built in order and destroyed in reverse: the scope
  // takes the address of a finished object and ends before that object does.
  CPersonScope scope{&person};
};
}  // namespace

TEST_F(FlagObjTest, Defaults) {
  CVokFlagObj f;
  EXPECT_EQ(f.SrcMode, 1);
  EXPECT_EQ(f.SrcLibID, CString(u"CHN"));
  EXPECT_TRUE(f.SrcPicFile.IsEmpty());
  EXPECT_EQ(f.MapMode, 0);
  EXPECT_EQ(f.GetName(), CString(u"CHN"));
}

TEST_F(FlagObjTest, CreatedByClassNameAndKindTested) {
  // Creation by name needs the class's runtime registration, and the caller owns the result, hence
  // the delete below.
  CObject* o = CRuntimeClass::CreateObject("CVokFlagObj");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetRuntimeClass(), RUNTIME_CLASS(CVokFlagObj));
  EXPECT_EQ(static_cast<CVokFlagObj*>(o)->SrcLibID, CString(u"CHN"));
  delete o;
  const CRuntimeClass& rc = CVokFlagObj::classCVokFlagObj;
  EXPECT_STREQ(rc.m_lpszClassName, "CVokFlagObj");
  EXPECT_EQ(rc.m_wSchema, 0u);
  EXPECT_EQ(rc.GetBaseClass(), RUNTIME_CLASS(CVokObject));

  CDerivedFlag derived;
  EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CVokFlagObj)));
  EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CVokObject)));
  CVokFlagObj plain;
  EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CDerivedFlag)));
  // A derived flag compares by the flag rules.
  EXPECT_EQ(plain.Compare(&derived), 1);
}

TEST_F(FlagObjTest, NameAndPathByMode) {
  struct { int mode; const char16_t* name; const char16_t* path; } cases[] = {
      {0, u"", u""}, {1, u"CHN", u""}, {2, u"/p/x.png", u"/p/x.png"}, {3, u"", u""}, {-1, u"", u""},
  };
  for (auto& c : cases) {
    // Every case carries both a library id and a file, so only the mode can explain which one
    // comes back.
    auto f = Flag({c.mode, u"CHN", u"/p/x.png"});
    EXPECT_EQ(f->GetName(), CString(c.name)) << c.mode;
    EXPECT_EQ(f->GetPicFile(), CString(c.path)) << c.mode;  // the library is closed
  }
}

TEST_F(FlagObjTest, CompareRules) {
  struct { const char* label; FlagFields a, b; int equal; } cases[] = {
      {"library, same id, other files", {1, u"CHN", u"a"}, {1, u"CHN", u"b"}, 1},
      {"library, id differs in case", {1, u"chn", u""}, {1, u"CHN", u""}, 0},
      {"none, other files", {0, u"X", u"a"}, {0, u"X", u"b"}, 0},
      {"none, same file, other ids", {0, u"X", u"a"}, {0, u"Y", u"a"}, 1},
      {"picture, same file", {2, u"X", u"a"}, {2, u"Y", u"a"}, 1},
      {"mode 3 compares files", {3, u"X", u"a"}, {3, u"X", u"b"}, 0},
      {"source differs", {1, u"CHN", u""}, {2, u"CHN", u""}, 0},
      {"map differs", {1, u"CHN", u"", 0}, {1, u"CHN", u"", 1}, 0},
  };
  for (auto& c : cases) {
    // Each pair is compared in both directions, so a rule that looked only at the left-hand flag's
    // fields would show up.
    EXPECT_EQ(Flag(c.a)->Compare(Flag(c.b).get()), c.equal) << c.label;
    EXPECT_EQ(Flag(c.b)->Compare(Flag(c.a).get()), c.equal) << c.label;
  }
  CVokFlagObj f;
  CVokObject other;
  // A plain base object is not a flag, so it compares as different, just as null does.
  EXPECT_EQ(f.Compare(&other), 0);
  EXPECT_EQ(f.Compare(nullptr), 0);
}

TEST_F(FlagObjTest, LibraryFlagPathAndValidity) {
  // The id is lower case while the entry added below is "CHN": library lookup ignores case,
  // although Compare treats the two spellings as different ids.
  auto flag = Flag({1, u"chn", u""});
  CVokFlagObj& f = *flag;
  EXPECT_EQ(f.GetPicFile(), CString());
  EXPECT_EQ(f.IsValid(), 0);
  // Asserted rather than expected, because the next lines index the first message.
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].stringId, 5u);
  EXPECT_EQ(person.Messages()[0].text, CString(u"Invalid Flag!"));
  EXPECT_EQ(person.Messages()[0].style, 0u);

  TempDir dir;
  WriteFileText(dir.File("Sub1/CHN.png"), "picture");
  // Index 0 goes with the folder Sub1 in the path expected below, so the file has to be written
  // there first.
  VokFlagLibraryTestAccess::Add(0, u"CHN", u"CHN.png");
  VokFlagLibraryTestAccess::SetOpen(TRUE, dir.WPath());
  EXPECT_EQ(f.GetPicFile(), dir.WPath() + u"\\Sub1\\CHN.png");
  EXPECT_EQ(f.IsValid(), 1);
  EXPECT_EQ(person.Messages().size(), 1u);  // no second message
  // The library is still open here, so the empty path comes from the unknown id alone.
  f.SrcLibID = u"XYZ";
  EXPECT_EQ(f.GetPicFile(), CString());
}

TEST_F(FlagObjTest, ValidityWithoutALibrary) {
  TempDir dir;
  WriteFileText(dir.File("pic.png"), "x");
  struct { int mode; CString file; int valid; } cases[] = {
      {0, u"", 1},
      {2, dir.WFile("pic.png"), 1},
      {2, dir.WFile("gone.png"), 0},
      {3, dir.WFile("pic.png"), 0},  // an unknown source names no picture
  };
  for (auto& c : cases) {
    // Clears the messages of the previous case, so that the count below belongs to this one: none
    // for a valid flag, one for an invalid flag.
    person.Reset();
    EXPECT_EQ(Flag({c.mode, u"CHN", c.file})->IsValid(), c.valid) << c.mode;
    EXPECT_EQ(person.Messages().size(), c.valid ? 0u : 1u) << c.mode;
  }
}

TEST_F(FlagObjTest, RelatedFilesOnlyForPictureFiles) {
  GUID doc{7, 0, 0, {0}};
  for (int mode : {0, 1, 2, 3}) {
    CVokObList list;
    EXPECT_EQ(Flag({mode, u"CHN", u"C:\\pics\\UN.bmp"})->GetRelatedFiles(&list, doc), 1);
    // Must stop the test on a mismatch, since GetHead below needs a non-empty list.
    ASSERT_EQ(list.GetCount(), mode == 2 ? 1 : 0) << mode;
    if (mode == 2) {
      EXPECT_EQ(static_cast<CVokRelatedFileObj*>(list.GetHead())->m_strPath, CString(u"C:\\pics\\UN.bmp"));
    }
  }
}

TEST_F(FlagObjTest, RelocateOnlyMovesPictureFiles) {
  for (int mode : {0, 1, 2, 3}) {
    auto f = Flag({mode, u"CHN", u"C:\\pics\\UN.bmp"});
    EXPECT_EQ(f->RelocateRelatedFiles(u"E:\\moved\\"), 1);
    // Only the folder is replaced: C:\pics\UN.bmp becomes E:\moved\UN.bmp in mode 2, and the other
    // modes keep the stored path even though they have one.
    EXPECT_EQ(f->SrcPicFile, CString(mode == 2 ? u"E:\\moved\\UN.bmp" : u"C:\\pics\\UN.bmp")) << mode;
  }
}

TEST_F(FlagObjTest, CopiesAreEqualAndIndependent) {
  auto source = Flag({2, u"USA", u"/p/a.png", 1});
  CVokFlagObj& src = *source;
  CVokObject* made = src.MakeCopy();
  ASSERT_NE(made, nullptr);
  // The exact class is confirmed before the downcast, which does no check of its own.
  ASSERT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CVokFlagObj));
  auto* copy = static_cast<CVokFlagObj*>(made);
  EXPECT_EQ(copy->Compare(&src), 1);
  EXPECT_EQ(copy->SrcLibID, CString(u"USA"));
  // The copy is changed and the source read afterwards, so strings shared between the two would be
  // noticed.
  copy->SrcPicFile = u"/p/b.png";
  copy->SrcLibID = u"CHN";
  EXPECT_EQ(src.SrcPicFile, CString(u"/p/a.png"));
  EXPECT_EQ(src.SrcLibID, CString(u"USA"));
  delete copy;

  CVokFlagObj assigned;
  assigned = src;
  EXPECT_EQ(assigned.SrcMode, 2);
  EXPECT_EQ(assigned.MapMode, 1);
  EXPECT_EQ(assigned.SrcPicFile, src.SrcPicFile);

  // Makes the next object allocation fail; MakeCopy must then return null and not let an exception
  // out.
  afxtest::FailObjectAlloc(1);
  EXPECT_EQ(src.MakeCopy(), nullptr);
  // The fault setting outlives the object under test, so it is cleared before other tests
  // allocate.
  afxtest::ResetAllocFaults();
}
