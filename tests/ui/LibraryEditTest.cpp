// Editing the library: search, add, delete and rename, through a scripted
// person where the user is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/FileFaults.h"
#include "platform/LastError.h"
#include "platform/MemoryFaults.h"
#include "platform/ScriptedPerson.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"
#include "ui/ModuleResources.h"

namespace {

// Runs the editing commands of the one shared flag library against a temporary folder on disk,
// with a scripted person standing in for the file chooser, the name dialog and the questions. A
// test first puts entries and pictures in place through the test access, then queues the person's
// steps, and then calls the command, since the steps must be waiting when the dialogs come up.
// Afterwards it compares the entries, the modified mark, the files on disk and what the person was
// shown. Picture changes are settled only when the library closes, so several tests make that save
// fail on purpose and check that folder and index still agree.
CVokFlagLibrary& Lib() { return GetFlagLibrary(); }
using Bytes = std::vector<unsigned char>;

class LibraryEditTest : public ::testing::Test {
protected:
  // Only the folders of categories 0 and 1 are made. A test that needs a category without a folder
  // uses category 3, so adding Sub4 here would take away its failure.
  void SetUp() override {
    std::filesystem::create_directories(root.File("Sub1"));
    std::filesystem::create_directories(root.File("Sub2"));
    VokFlagLibraryTestAccess::SetOpen(TRUE, root.WPath());
  }
  // A failed ASSERT returns from the test at once, so an armed allocation fault is cleared here
  // too, before it can strike the next test.
  void TearDown() override { afxtest::ResetAllocFaults(); }
  // Puts the picture on disk and then enters it in the index, without the person or the modified
  // mark's checks being involved. Category 0 goes to Sub1 and any other number to Sub2, so call it
  // with 0 or 1 only. The same small picture is written each time; tests that must tell two
  // pictures apart write the second one themselves.
  CVokFlagIndexObj* AddWithPicture(int category, const char16_t* id, const char* file) {
    WriteFileBytes(root.File(std::string(category == 0 ? "Sub1/" : "Sub2/") + file), MakeTinyBmp(2, 2, 0x112233));
    return VokFlagLibraryTestAccess::Add(category, id, CString::FromUtf8(file));
  }
  // Every file under the root, with its bytes, to compare before and after;
  // the library's lock file, which editing leaves in place, aside.
  std::set<std::pair<std::string, std::vector<unsigned char>>> Folder() const {
    // The set sorts by path, so two snapshots compare equal whatever order the folder was walked
    // in. The bytes are part of each element, so a file that was overwritten in place makes the
    // snapshots differ as much as a missing one. Empty folders do not show.
    std::set<std::pair<std::string, std::vector<unsigned char>>> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(root.Path()))
      if (e.is_regular_file() && e.path().filename() != "INDEX.LCK") files.emplace(e.path().string(), ReadFileBytes(e.path().string()));
    return files;
  }
  // The ids come in index order, so comparing the result with a list also checks that the
  // remaining entries kept their places.
  std::vector<CString> Ids(int category) {
    std::vector<CString> ids;
    for (int i = 0; i < Lib().GetFlagCount(category); ++i) ids.push_back(Lib().GetFlagAt(category, i)->FlagID);
    return ids;
  }

  // Members are destroyed in reverse order of declaration: the guard, being first, goes last,
  // after the person and both folders are gone.
  LibraryStateGuard guard;
  TempDir root;
  // Stands for the folder a user picks pictures from, outside the library, so that a copy into the
  // library can be told from its source.
  TempDir elsewhere;
  CScriptedPerson person;
  // Holds the address of person, so it must stay declared after it: it is then built later and
  // destroyed earlier.
  CPersonScope scope{&person};
};

// The entries sit at 0 (CHN), 1 (XCH) and 2 (FRA). The text "ch" is contained in both 0 and 1 and
// must give 0. The field number selects what is searched: 0 the id, 1 the Chinese name, 2 the
// English name; other numbers, like an empty text, give -1.
TEST_F(LibraryEditTest, SearchFindsTheFirstEntryContainingTheTextInUpperCase) {
  auto* a = VokFlagLibraryTestAccess::Add(0, u"CHN", u"c.png");
  a->EngName = u"China";
  auto* b = VokFlagLibraryTestAccess::Add(0, u"XCH", u"x.png");
  b->ChnName = u"中华";
  VokFlagLibraryTestAccess::Add(0, u"FRA", u"f.png");
  struct Case { const char* label; const char16_t* text; int field; int found; };
  const Case cases[] = {
      {"lower case finds capitals, lowest first", u"ch", 0, 0},
      {"substring anywhere", u"ra", 0, 2},
      {"Chinese name", u"华", 1, 1},
      {"English name", u"CHI", 2, 0},
      {"empty names match nothing", u"a", 1, -1},
      {"empty text", u"", 0, -1},
      {"unknown field", u"CHN", 3, -1},
      {"no match", u"ZZ", 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Lib().SearchFlag(0, c.text, c.field), c.found) << c.label;
  // Category 1 is empty here, so finding CHN would mean that the search strayed into category 0.
  EXPECT_EQ(Lib().SearchFlag(1, u"CHN", 0), -1);
  VokFlagLibraryTestAccess::SetOpen(FALSE);
  EXPECT_EQ(Lib().SearchFlag(0, u"fra", 0), 2);   // a closed library searches what it holds
}

TEST_F(LibraryEditTest, AddMakesTheEntryCopiesThePictureAndMarksTheLibrary) {
  // An entry that is already there makes the new one land at index 1, which shows that an add
  // appends.
  VokFlagLibraryTestAccess::Add(1, u"UN", u"un.bmp");
  WriteFileBytes(elsewhere.File("eu.bmp"), MakeTinyBmp(4, 10, 0x0000FF));
  person.ChooseFile(elsewhere.WFile("eu.bmp"))
      .Type(IDC_NAME_ID, u"EU")
      .Type(IDC_NAME_CHINESE, u"欧盟")
      .Type(IDC_NAME_ENGLISH, u"European Union")
      .PressOK();
  // The 1 means success and is not the index of the new entry: an add to an empty category returns
  // 1 as well.
  EXPECT_EQ(Lib().AddFlag(1, nullptr), 1);
  EXPECT_TRUE(person.Problems().empty());
  ASSERT_EQ(Lib().GetFlagCount(1), 2);
  CVokFlagIndexObj* e = Lib().GetFlagAt(1, 1);
  EXPECT_EQ(e->FlagID, CString(u"EU"));
  EXPECT_EQ(e->ChnName, CString(u"欧盟"));
  EXPECT_EQ(e->EngName, CString(u"European Union"));
  EXPECT_TRUE(e->ChnAbbr.IsEmpty() && e->EngAbbr.IsEmpty());
  EXPECT_EQ(e->Category, 1);
  EXPECT_EQ(e->PicFile, CString(u"eu.bmp"));
  // The source is 4 x 10, far from the icon's shape, so the size checked is the fixed one of the
  // icon and not that of the picture.
  EXPECT_EQ(e->Icon.GetSize(), CSize(48, 36));
  EXPECT_EQ(ReadFileBytes(root.File("Sub2/eu.bmp")), ReadFileBytes(elsewhere.File("eu.bmp")));
  EXPECT_TRUE(Lib().IsModified());
  ASSERT_EQ(person.Choosers().size(), 1u);
  EXPECT_TRUE(person.Choosers()[0].path.IsEmpty());
}

TEST_F(LibraryEditTest, TheChoosersTitleSpeaksTheDialogsLanguage) {
  struct Case { const char* lang; const char16_t* title; };
  const Case cases[] = {
      {"1033", u"Select Picture File"}, {"2052", u"选择图片文件"}, {"1028", u"選擇圖片檔案"}};
  for (const Case& c : cases) {
    setenv("VOK_LANGUAGE", c.lang, 1);
    // Forgets the chooser recorded for the previous language, so that exactly one is counted in
    // each round and element 0 is this round's.
    person.Reset();
    person.CancelChooser();
    EXPECT_EQ(Lib().AddFlag(0, nullptr), 0) << c.lang;
    ASSERT_EQ(person.Choosers().size(), 1u) << c.lang;
    EXPECT_EQ(person.Choosers()[0].title, CString(c.title)) << c.lang;
  }
  // The environment belongs to the whole process, so the tests that follow would otherwise run in
  // the last language of the table.
  setenv("VOK_LANGUAGE", "1033", 1);
}

TEST_F(LibraryEditTest, AddReplacesAPictureOfTheSameNameOnlyWhenTheUserSaysSo) {
  // A stray file is replaced at once; another flag's picture (in any letter
  // case, or named from another category through "..") only after a Yes to
  // the question that names that flag, and then that flag shows the new
  // picture.
  const Bytes oldPicture = MakeTinyBmp(2, 2, 0x112233), newPicture = MakeTinyBmp(3, 3, 0x00FF00);
  // An ownerCategory of -1 with a null ownerPic means that no entry names the file, and an answer
  // of 0 means that no question may be asked.
  struct Case { const char* label; const char* onDisk; int ownerCategory; const char16_t* ownerPic; int answer; bool replaced; };
  const Case cases[] = {
      {"a stray file, which no entry names", "same.bmp", -1, nullptr, 0, true},
      {"another flag's picture, Yes", "same.bmp", 0, u"same.bmp", IDYES, true},
      {"another flag's picture, No", "same.bmp", 0, u"same.bmp", IDNO, false},
      {"in other letter case, No", "SAME.BMP", 0, u"SAME.BMP", IDNO, false},
      {"named from another category, No", "same.bmp", 1, u"..\\Sub1\\same.bmp", IDNO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VokFlagLibraryTestAccess::Clear();
    VokFlagLibraryTestAccess::SetOpen(TRUE, root.WPath());
    // The whole folder goes, because a file left from an earlier case under another letter case
    // would stand beside the new one.
    std::filesystem::remove_all(root.File("Sub1"));
    WriteFileBytes(root.File(std::string("Sub1/") + c.onDisk), oldPicture);
    if (c.ownerPic) VokFlagLibraryTestAccess::Add(c.ownerCategory, u"OLD", c.ownerPic);
    WriteFileBytes(elsewhere.File("same.bmp"), newPicture);
    person.Reset();
    person.ChooseFile(elsewhere.WFile("same.bmp")).Type(IDC_NAME_ID, u"NEW").PressOK();
    // Steps are used in order, so the answer is queued behind the OK: the question comes after the
    // names were entered.
    if (c.answer) person.Answer(c.answer);
    EXPECT_EQ(Lib().AddFlag(0, nullptr), c.replaced ? 1 : 0);
    EXPECT_EQ(ReadFileBytes(root.File(std::string("Sub1/") + c.onDisk)), c.replaced ? newPicture : oldPicture);
    // The new entry counts only if the picture was replaced, the old owner only if it lives in
    // category 0. Another flag's picture with Yes gives 1 + 1 = 2, the stray file 1 + 0 = 1, and
    // the owner in category 1 with No gives 0 + 0 = 0.
    EXPECT_EQ(Lib().GetFlagCount(0), (c.replaced ? 1 : 0) + (c.ownerPic && c.ownerCategory == 0 ? 1 : 0));
    EXPECT_EQ(Lib().IsModified(), c.replaced);
    EXPECT_EQ(person.StepsLeft(), 0u);
    ASSERT_EQ(person.Messages().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_NE(person.Messages()[0].text.Find(u"OLD"), -1) << "the question names the flag whose picture changes";
      EXPECT_EQ(person.Messages()[0].style, UINT(MB_YESNO | MB_ICONQUESTION));
    }
  }
}

TEST_F(LibraryEditTest, AReplacedPictureComesBackWhenTheIndexCannotBeWritten) {
  const Bytes oldPicture = MakeTinyBmp(2, 2, 0x112233), newPicture = MakeTinyBmp(3, 3, 0x00FF00);
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "saved" : "the save fails");
    VokFlagLibraryTestAccess::Clear();
    std::filesystem::remove_all(root.File("Sub1"));
    // Clears the index that a pass may have saved; removing a file that does not exist is no
    // error.
    std::filesystem::remove(root.File("INDEX.FLG"));
    AddWithPicture(0, u"OLD", "same.bmp");
    VokFlagLibraryTestAccess::SetOpen(TRUE, root.WPath());
    WriteFileBytes(root.File("Sub1/same.bmp"), oldPicture);
    WriteFileBytes(elsewhere.File("same.bmp"), newPicture);
    person.Reset();
    person.ChooseFile(elsewhere.WFile("same.bmp")).Type(IDC_NAME_ID, u"NEW").PressOK().Answer(IDYES);
    ASSERT_EQ(Lib().AddFlag(0, nullptr), 1);
    // Armed only after the add has copied its picture, so that the write that fails belongs to
    // Close and not to the copy.
    if (!saved) afxtest::FailFileWrite(1);
    EXPECT_EQ(Lib().Close(), saved ? 1 : 0);
    afxtest::ResetFileFaults();
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(root.File("Sub1"))) names.push_back(e.path().filename().string());
    // The list must hold exactly this one name, so a set-aside copy of the old picture would show
    // as a second element.
    EXPECT_EQ(names, std::vector<std::string>{"same.bmp"}) << "nothing is left aside";
    EXPECT_EQ(ReadFileBytes(root.File("Sub1/same.bmp")), saved ? newPicture : oldPicture);
  }
}

// Source and destination are the same file here, so a copy that first emptied its destination
// would destroy the picture. No answer is queued either: no entry names the file, so nothing is
// asked.
TEST_F(LibraryEditTest, AddOfAPictureAlreadyInTheCategoryFolderLeavesItWhole) {
  WriteFileBytes(root.File("Sub1/here.bmp"), MakeTinyBmp(5, 3, 0x445566));
  person.ChooseFile(root.WPath() + u"\\Sub1\\here.bmp").Type(IDC_NAME_ID, u"HERE").PressOK();
  EXPECT_EQ(Lib().AddFlag(0, nullptr), 1);
  EXPECT_EQ(ReadFileBytes(root.File("Sub1/here.bmp")), MakeTinyBmp(5, 3, 0x445566));
  EXPECT_EQ(Lib().GetFlagAt(0, 0)->PicFile, CString(u"here.bmp"));
}

TEST_F(LibraryEditTest, EveryFailedAddLeavesLibraryAndFolderAsTheyWere) {
  AddWithPicture(0, u"KEEP", "pic.bmp");
  // It has the same file name as the picture of KEEP but another colour, so an add that copied
  // before it failed would change the bytes in the folder snapshot.
  WriteFileBytes(elsewhere.File("pic.bmp"), MakeTinyBmp(2, 2, 0xABCDEF));
  WriteFileText(elsewhere.File("junk.bmp"), "not a picture");
  struct Case { const char* label; int category; bool open; std::function<void(CScriptedPerson&)> script; };
  const Case cases[] = {
      {"closed library", 0, false, [](CScriptedPerson&) {}},
      {"chooser cancelled", 0, true, [](CScriptedPerson& p) { p.CancelChooser(); }},
      {"name dialog cancelled", 0, true,
       [&](CScriptedPerson& p) { p.ChooseFile(elsewhere.WFile("pic.bmp")).Type(IDC_NAME_ID, u"X").PressCancel(); }},
      {"duplicate refused, then cancelled", 0, true,
       [&](CScriptedPerson& p) {
         // The id differs from KEEP only in letter case and is still a duplicate. The first OK is
         // refused and leaves the dialog open, which is why a Cancel has to follow to end it.
         p.ChooseFile(elsewhere.WFile("pic.bmp")).Type(IDC_NAME_ID, u"keep").PressOK().PressCancel();
       }},
      {"not a picture", 0, true,
       [&](CScriptedPerson& p) { p.ChooseFile(elsewhere.WFile("junk.bmp")).Type(IDC_NAME_ID, u"X").PressOK(); }},
      {"append fails", 0, true,
       [&](CScriptedPerson& p) {
         p.ChooseFile(elsewhere.WFile("pic.bmp")).Type(IDC_NAME_ID, u"X");
         // The fault is armed from inside the open dialog, so that allocations made before it do
         // not use it up and the failure falls after the names were accepted.
         p.Look([](CDialog&) { afxtest::FailObjectAlloc(1); }).PressOK();
       }},
      {"category folder missing", 3, true,
       [&](CScriptedPerson& p) { p.ChooseFile(elsewhere.WFile("pic.bmp")).Type(IDC_NAME_ID, u"X").PressOK(); }},
  };
  // Taken once, after the setup: no case may change the folder, so the same snapshot serves them
  // all.
  const auto before = Folder();
  for (const Case& c : cases) {
    VokFlagLibraryTestAccess::SetOpen(c.open, root.WPath());
    person.Reset();
    c.script(person);
    EXPECT_EQ(Lib().AddFlag(c.category, nullptr), 0) << c.label;
    afxtest::ResetAllocFaults();
    // The closed-library case leaves the library closed; it is opened again so that the checks
    // look at the same state in each case.
    VokFlagLibraryTestAccess::SetOpen(TRUE, root.WPath());
    EXPECT_EQ(Ids(0), (std::vector<CString>{u"KEEP"})) << c.label;
    EXPECT_EQ(Lib().GetFlagCount(3), 0) << c.label;
    EXPECT_FALSE(Lib().IsModified()) << c.label;
    EXPECT_EQ(Folder(), before) << c.label;
    EXPECT_TRUE(person.Problems().empty()) << c.label;
    // Unused steps would mean that the command gave up earlier than the case intends, and so
    // failed for another reason than its label says.
    EXPECT_EQ(person.StepsLeft(), 0u) << c.label;
  }
}

// The same entry is deleted twice, first with No and then with Yes, so the second half also shows
// that a refusal left the entry deletable.
TEST_F(LibraryEditTest, DeleteAsksThenRemovesEntryAndPicture) {
  AddWithPicture(0, u"A", "a.bmp");
  AddWithPicture(0, u"B", "b.bmp");
  person.Answer(IDNO);
  EXPECT_EQ(Lib().DeleteFlag(0, 1), 0);
  EXPECT_EQ(Ids(0), (std::vector<CString>{u"A", u"B"}));
  EXPECT_FALSE(Lib().IsModified());
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].stringId, UINT(IDS_DELETE_CONFIRM));
  EXPECT_EQ(person.Messages()[0].style, UINT(MB_YESNO | MB_ICONQUESTION));

  person.Answer(IDYES);
  EXPECT_EQ(Lib().DeleteFlag(0, 1), 1);
  EXPECT_EQ(Ids(0), (std::vector<CString>{u"A"}));
  // The picture leaves its place as soon as the delete returns, although the index has not been
  // written yet; a failed save later brings it back.
  EXPECT_FALSE(PathExists(root.File("Sub1/b.bmp")));
  EXPECT_TRUE(PathExists(root.File("Sub1/a.bmp")));
  EXPECT_TRUE(Lib().IsModified());
}

// The two entries spell the name in different letter case and still count as sharing one file, so
// deleting the first must leave the picture for the second.
TEST_F(LibraryEditTest, DeleteKeepsAPictureThatAnotherEntryOfTheCategoryNames) {
  AddWithPicture(0, u"A", "shared.bmp");
  VokFlagLibraryTestAccess::Add(0, u"B", u"SHARED.BMP");
  person.Answer(IDYES);
  EXPECT_EQ(Lib().DeleteFlag(0, 0), 1);
  EXPECT_EQ(Ids(0), (std::vector<CString>{u"B"}));
  EXPECT_TRUE(PathExists(root.File("Sub1/shared.bmp")));
  // The last one that names it takes it along.
  person.Answer(IDYES);
  // Spelled as the file is on disk, so that this step tests the removal alone and not the matching
  // of letter case.
  Lib().GetFlagAt(0, 0)->PicFile = u"shared.bmp";
  EXPECT_EQ(Lib().DeleteFlag(0, 0), 1);
  EXPECT_FALSE(PathExists(root.File("Sub1/shared.bmp")));
}

TEST_F(LibraryEditTest, DeleteFollowsPictureNamesOnlyInsideTheLibraryAndKeepsSharedOnes) {
  TempDir outside;
  WriteFileBytes(outside.File("esc.bmp"), {7});
  // Pictures are named from the category's folder: the first .. leads from Sub1 to the library's
  // root, the second to the folder above it, and from there the path enters the other temporary
  // folder. It reaches the file only because both temporary folders have the same parent.
  const CString escape = u"..\\..\\" + CString::FromUtf8(std::filesystem::path(outside.Path()).filename().string()) + u"\\esc.bmp";
  struct Case { const char* label; const char* file; CString pic; const char16_t* sharedBy; bool removed; };
  const Case cases[] = {
      {"a subfolder of the category", "Sub1/x/y.bmp", u"x\\y.bmp", nullptr, true},
      {"another category's picture through ..", "Sub2/eu.bmp", u"..\\Sub2\\eu.bmp", nullptr, true},
      {"shared with an entry of another category", "Sub2/eu.bmp", u"..\\Sub2\\eu.bmp", u"eu.bmp", false},
      {"a path that leaves the library", nullptr, escape, nullptr, false},
      {"a folder of the category that is a link out of the library", nullptr, u"out\\esc.bmp", nullptr, false},
  };
  // The name out\esc.bmp contains no .. at all, so looking at the text of the path is not enough
  // to see that it leaves the library.
  std::filesystem::create_directory_symlink(outside.Path(), root.File("Sub1/out"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VokFlagLibraryTestAccess::Clear();
    VokFlagLibraryTestAccess::SetOpen(TRUE, root.WPath());
    if (c.file) WriteFileBytes(root.File(c.file), {1});
    VokFlagLibraryTestAccess::Add(0, u"A", c.pic);
    // The plain name eu.bmp in category 1 and ..\Sub2\eu.bmp in category 0 lead to the same file,
    // so sharing has to be judged by where the names lead.
    if (c.sharedBy) VokFlagLibraryTestAccess::Add(1, u"EU", c.sharedBy);
    person.Reset();
    person.Answer(IDYES);
    EXPECT_EQ(Lib().DeleteFlag(0, 0), 1);
    // Closing writes the index and settles the deletion, so the checks below see the final state
    // of the files.
    ASSERT_EQ(Lib().Close(), 1);
    if (c.file) {
      EXPECT_EQ(PathExists(root.File(c.file)), !c.removed);
    }
    EXPECT_TRUE(PathExists(outside.File("esc.bmp")));
  }
}

// The name has 251 + 4 = 255 characters, so even a prefix of one character would pass the limit.
// Other deletes move the picture away at once; this one has to wait for the save.
TEST_F(LibraryEditTest, DeleteRemovesAPictureWhoseNameIsTooLongToSetAside) {
  // The name fills the folder entry's limit, so the set-aside name (which
  // adds a prefix) cannot be made: the picture stays until the index is
  // written, then goes; a failed save leaves it.
  const std::string name = std::string(251, 'p') + ".bmp";
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "saved" : "the save fails");
    VokFlagLibraryTestAccess::Clear();
    std::filesystem::remove(root.File("INDEX.FLG"));
    AddWithPicture(0, u"LONG", name.c_str());
    VokFlagLibraryTestAccess::SetOpen(TRUE, root.WPath());
    person.Reset();
    person.Answer(IDYES);
    ASSERT_EQ(Lib().DeleteFlag(0, 0), 1);
    EXPECT_TRUE(PathExists(root.File("Sub1/" + name))) << "it stays until the index without it is written";
    if (!saved) afxtest::FailFileWrite(1);
    EXPECT_EQ(Lib().Close(), saved ? 1 : 0);
    afxtest::ResetFileFaults();
    // After a failed save the index on disk may still name the picture, so it must exist exactly
    // when the save did not succeed.
    EXPECT_EQ(PathExists(root.File("Sub1/" + name)), !saved);
  }
}

// The refused calls come first and must leave the entry alone, because the last step deletes that
// same entry. A picture that is missing from the disk does not make a delete fail.
TEST_F(LibraryEditTest, DeleteWithoutPictureOrOutOfRange) {
  VokFlagLibraryTestAccess::Add(0, u"GONE", u"gone.bmp");   // its picture is already gone
  EXPECT_EQ(Lib().DeleteFlag(0, 1), 0);    // index equal to the count
  EXPECT_EQ(Lib().DeleteFlag(0, -1), 0);
  VokFlagLibraryTestAccess::SetOpen(FALSE, root.WPath());
  EXPECT_EQ(Lib().DeleteFlag(0, 0), 0);
  EXPECT_TRUE(person.Messages().empty());  // none of these asked
  VokFlagLibraryTestAccess::SetOpen(TRUE, root.WPath());
  person.Answer(IDYES);
  EXPECT_EQ(Lib().DeleteFlag(0, 0), 1);
  EXPECT_EQ(Lib().GetFlagCount(0), 0);
}

// The pointer to the entry is kept across the renames, so the checks through it also show that a
// rename changes the entry in place and does not replace it.
TEST_F(LibraryEditTest, RenameMarksTheLibraryUnlessCancelled) {
  auto* e = AddWithPicture(0, u"CHN", "chn.bmp");
  person.PressCancel();
  EXPECT_EQ(Lib().RenameFlag(0, 0, nullptr), 0);
  EXPECT_FALSE(Lib().IsModified());
  person.PressOK();   // nothing changed, still a rename
  EXPECT_EQ(Lib().RenameFlag(0, 0, nullptr), 1);
  EXPECT_TRUE(Lib().IsModified());
  person.Type(IDC_NAME_ID, u"PRC").PressOK();
  EXPECT_EQ(Lib().RenameFlag(0, 0, nullptr), 1);
  EXPECT_EQ(e->FlagID, CString(u"PRC"));
  EXPECT_EQ(e->PicFile, CString(u"chn.bmp"));   // the picture keeps its name
  EXPECT_TRUE(PathExists(root.File("Sub1/chn.bmp")));
  // No steps are queued for this call or for the one on the closed library: both must return
  // before a dialog opens.
  EXPECT_EQ(Lib().RenameFlag(0, 1, nullptr), 0);
  VokFlagLibraryTestAccess::SetOpen(FALSE);
  EXPECT_EQ(Lib().RenameFlag(0, 0, nullptr), 0);
  EXPECT_TRUE(person.Problems().empty());
}

}  // namespace

// Deletes one picture and adds another before a single save, so both kinds of pending change are
// settled together. With a failed save the folder goes from old.bmp to new.bmp and back to
// old.bmp; with a good one it ends with new.bmp alone.
TEST_F(LibraryEditTest, PicturesChangeOnlyWithTheIndexThatNamesThem) {
  // A failed save puts back what a delete set aside and takes away what an
  // add copied in, so that folder and index on disk agree; a good one
  // settles both.
  struct Case { const char* label; bool saved; };
  for (const Case& c : {Case{"the save fails", false}, Case{"the save succeeds", true}}) {
    SCOPED_TRACE(c.label);
    VokFlagLibraryTestAccess::Clear();
    std::filesystem::remove_all(root.File("Sub1"));
    std::filesystem::remove(root.File("INDEX.FLG"));
    AddWithPicture(0, u"OLD", "old.bmp");
    VokFlagLibraryTestAccess::SetOpen(TRUE, root.WPath());
    // Taken when the folder holds old.bmp and no index, so a failed save that left a partly
    // written index behind would be noticed as well.
    const auto before = Folder();
    WriteFileBytes(elsewhere.File("new.bmp"), MakeTinyBmp(3, 3, 0x00FF00));
    person.Reset();
    person.Answer(IDYES);
    ASSERT_EQ(Lib().DeleteFlag(0, 0), 1);
    EXPECT_FALSE(PathExists(root.File("Sub1/old.bmp")));
    person.ChooseFile(elsewhere.WFile("new.bmp")).Type(IDC_NAME_ID, u"NEW").PressOK();
    ASSERT_EQ(Lib().AddFlag(0, nullptr), 1);
    if (!c.saved) afxtest::FailFileWrite(1);
    // Cleared first, so that a code printed with a failure comes from Close and not from an
    // earlier call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Lib().Close(), c.saved ? 1 : 0) << GetLastError();
    afxtest::ResetFileFaults();
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(root.File("Sub1"))) names.push_back(e.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    if (c.saved) {
      EXPECT_EQ(names, std::vector<std::string>{"new.bmp"}) << "the deleted picture is gone for good";
    } else {
      EXPECT_EQ(names, std::vector<std::string>{"old.bmp"});
      EXPECT_EQ(Folder(), before);
    }
  }
}

// The two folder names and the file add 120 + 1 + 140 + 9 = 270 characters to the temporary
// folder's path, so the whole is beyond 256 while each single name stays within what a file system
// allows.
TEST_F(LibraryEditTest, TheChooserOffersWhatCanBeReadAndALongFolderStillImports) {
  // A folder beyond the path splitter's 256 characters must not fail the
  // add after the names were typed.
  const std::string deep = elsewhere.File(std::string(120, 'd') + "/" + std::string(140, 'e') + "/deep.bmp");
  WriteFileBytes(deep, MakeTinyBmp(2, 2, 0x010203));
  person.ChooseFile(CString::FromUtf8(deep)).Type(IDC_NAME_ID, u"DEEP").PressOK();
  EXPECT_EQ(Lib().AddFlag(0, nullptr), 1);
  EXPECT_EQ(ReadFileBytes(root.File("Sub1/deep.bmp")), MakeTinyBmp(2, 2, 0x010203));
  ASSERT_EQ(person.Choosers().size(), 1u);
  const CString filter = person.Choosers()[0].filter;
  for (const char16_t* offered : {u"*.bmp", u"*.jpg", u"*.jpeg", u"*.png", u"*.gif"})
    EXPECT_GE(filter.Find(offered), 0) << CString(offered).ToUtf8();
  // Neither pattern may be offered: the one for all files would let the user pick a picture that
  // cannot be read and learn of it only after typing the names.
  for (const char16_t* unread : {u"*.*", u"*.tga"}) EXPECT_LT(filter.Find(unread), 0) << CString(unread).ToUtf8();
}
