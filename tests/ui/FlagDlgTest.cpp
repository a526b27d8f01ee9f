// The flag parameters dialog, run through CVokFlagObj::Edit and worked by
// a scripted person as a user would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>

#include "platform/ScriptedPerson.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"
#include "ui/ModuleResources.h"
#include "ui/VokFlagDlg.h"

namespace {

// What the dialog shows and holds at one point of a script.
struct Seen {
  // Starts at -2 because -1 is a real reading, nothing selected; a look that never ran cannot pass
  // for it.
  int sel = -2;
  int cells = -1;
  int srcMode = -1;
  CString srcLibID, srcPicFile, label;
  int mapMode = -1;
  UINT checkedMap = 0;
  VIEWMODE view = VIEWMODE_DETAIL;
  CSize cell;
  size_t previewDrawn = 0;
};

// A test first queues the person's steps, then calls Edit, during which they are played; the
// snapshots fill in along the way and are read through At afterwards. The library starts with CHN,
// USA and FRA as cells 0 to 2 of category 0, and UN alone in category 1.
class FlagDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The current category is a global that outlives a dialog, so it is reset before and after a
    // test to keep one from steering the next.
    CurCategory = 0;
    std::filesystem::create_directories(root.File("Sub1"));
    std::filesystem::create_directories(root.File("Sub2"));
    VokFlagLibraryTestAccess::SetOpen(TRUE, root.WPath());
    for (auto id : {u"CHN", u"USA", u"FRA"}) Add(0, id);
    Add(1, u"UN");
    // Gives the search by English name something to find.
    Lib().GetFlagAt(0, 1)->EngName = u"United States";
  }
  void TearDown() override { CurCategory = 0; }
  static CVokFlagLibrary& Lib() { return GetFlagLibrary(); }
  // Puts a real 2 x 2 bitmap on disk and then the matching entry in the library. The file name is
  // the identifier in lower case: USA in category 0 becomes Sub1/usa.bmp.
  void Add(int category, const char16_t* id) {
    CString file = CString(id) + u".bmp";
    file.MakeLower();
    WriteFileBytes(root.File((category ? "Sub2/" : "Sub1/") + file.ToUtf8()), MakeTinyBmp(2, 2, 0x102030));
    VokFlagLibraryTestAccess::Add(category, id, file);
  }
  // A look at the dialog, appended to the script.
  Seen& Snap() {
    // The slot is made now but filled only when the script reaches the look, so the first Snap is
    // At(0), the second At(1), and so on. The lambda keeps the index and finds the slot again when
    // it runs; the slots must therefore not be cleared before Edit has played the script.
    seen.emplace_back();
    size_t at = seen.size() - 1;
    person.Look([this, at](CDialog& d) {
      // The cast is unchecked, so a Snap belongs where the flag dialog itself is looked at, not
      // the name dialog that adding or renaming opens.
      auto& dlg = static_cast<CVokFlagDlg&>(d);
      Seen& s = seen[at];
      s.sel = dlg.FlagList.GetCurSel();
      s.cells = dlg.FlagList.GetCellCount();
      s.srcMode = dlg.WorkFlag.SrcMode;
      s.srcLibID = dlg.WorkFlag.SrcLibID;
      s.srcPicFile = dlg.WorkFlag.SrcPicFile;
      s.mapMode = dlg.WorkFlag.MapMode;
      s.label = dlg.GetDlgItem(IDC_PICFILE_TEXT)->GetWindowText();
      // Stays 0 when no map button is checked.
      for (UINT id : {IDC_MAP_PLANE, IDC_MAP_WAVE, IDC_MAP_BALL, IDC_MAP_FLARE1, IDC_MAP_FLARE2})
        if (dlg.IsDlgButtonChecked(id)) s.checkedMap = id;
      s.view = dlg.FlagList.GetViewMode();
      s.cell = dlg.FlagList.GetCellSize();
      s.previewDrawn = dlg.Preview.m_hWnd->drawing.size();
    });
    return seen.back();
  }
  // An index that was never snapped throws instead of reading past the end.
  const Seen& At(size_t i) const { return seen.at(i); }
  static std::unique_ptr<CVokFlagObj> Flag(int mode, const char16_t* id, const CString& file = CString(), int map = 0) {
    auto f = std::make_unique<CVokFlagObj>();
    f->SrcMode = mode;
    f->SrcLibID = id;
    f->SrcPicFile = file;
    f->MapMode = map;
    return f;
  }
  std::vector<UINT> MessageIds() const {
    std::vector<UINT> ids;
    for (auto& m : person.Messages()) ids.push_back(m.stringId);
    return ids;
  }

  // The order matters, as members are destroyed in reverse: scope holds a pointer to person and
  // has to go first, and guard goes last, after the folders.
  LibraryStateGuard guard;
  TempDir root, elsewhere;
  CScriptedPerson person;
  CPersonScope scope{&person};
  // A deque, because adding at its end leaves references to earlier elements valid, and Snap hands
  // such references out.
  std::deque<Seen> seen;
};

// Positions follow the order of SetUp. The source mode plays no part in the choice: a picture file
// flag that names FRA still opens on cell 2, while usa and the other category's UN select nothing.
TEST_F(FlagDlgTest, OpensOnTheExactIdentifierInTheCurrentCategoryWhateverTheSource) {
  struct Case { const char* label; int mode; const char16_t* id; int sel; UINT checkedSource; };
  const Case cases[] = {
      {"library flag", 1, u"USA", 1, IDC_SRC_LIBRARY},
      {"other letter case selects nothing", 1, u"usa", -1, IDC_SRC_LIBRARY},
      {"entry of the other category", 1, u"UN", -1, IDC_SRC_LIBRARY},
      {"picture file naming a library id", 2, u"FRA", 2, IDC_SRC_PICFILE},
  };
  for (const Case& c : cases) {
    // The cases share one person and one list of snapshots; both are cleared so that At(0) is the
    // look of this case.
    person.Reset();
    seen.clear();
    UINT checked = 0;
    Snap();
    person.Look([&](CDialog& d) {
      for (UINT id : {IDC_SRC_NONE, IDC_SRC_LIBRARY, IDC_SRC_PICFILE})
        if (d.IsDlgButtonChecked(id)) checked = id;
    });
    person.PressCancel();
    auto f = Flag(c.mode, c.id);
    // Edit gives 0 when the dialog is cancelled and 1 when its OK is accepted.
    EXPECT_EQ(f->Edit(nullptr), 0) << c.label;
    EXPECT_EQ(At(0).sel, c.sel) << c.label;
    EXPECT_EQ(At(0).cells, 3) << c.label;
    EXPECT_EQ(At(0).srcMode, c.mode) << c.label;
    EXPECT_EQ(checked, c.checkedSource) << c.label;
    EXPECT_TRUE(person.Problems().empty()) << c.label;
  }
}

TEST_F(FlagDlgTest, ShowsTheTemplateWithSkinnedCaptions) {
  person.PressCancel();
  CVokFlagObj f;
  f.Edit(nullptr);
  ASSERT_EQ(person.Dialogs().size(), 1u);
  const AFX_DIALOG_SHOWN& shown = person.Dialogs()[0];
  EXPECT_EQ(shown.caption, CString(u"Flags Parameter"));
  // Asserted before the indexing below, which reaches up to 19 and pins the order of the controls.
  ASSERT_EQ(shown.controls.size(), 24u);
  EXPECT_EQ(shown.controls[0], std::make_pair(UINT(IDC_SRC_NONE), CString(u"None")));
  EXPECT_EQ(shown.controls[9].first, UINT(IDC_FLAG_LIST));   // the list took the placeholder's place
  EXPECT_EQ(shown.controls[17], std::make_pair(UINT(IDOK), CString(u"OK")));
  EXPECT_EQ(shown.controls[19].second, CString(u"Find"));
}

TEST_F(FlagDlgTest, EachLanguageHasItsCaptionAndGeometry) {
  struct Case { const char* label; const char* lang; const char16_t* caption; const char16_t* view; CRect viewRect; };
  // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height,
  // and position and size are rounded separately. In English, 195 * 6 / 4 = 292.5 gives 293 and 29
  // * 6 / 4 = 43.5 gives 44, so the right edge is 337; 1 * 15 / 8 gives 2 and 14 * 15 / 8 gives
  // 26, so the bottom is 28.
  const Case cases[] = {
      // View at 195, 1, 29, 14 units in English, 178, 1, 27, 14 in Chinese;
      // base units 6 x 15.
      {"English", "1033", u"Flags Parameter", u"View", CRect(293, 2, 337, 28)},
      {"Traditional", "1028", u"旗幟參數", u"視圖", CRect(267, 2, 308, 28)},
      {"Simplified", "2052", u"旗帜参数", u"视图", CRect(267, 2, 308, 28)},
  };
  for (const Case& c : cases) {
    // Set before Edit, so that the dialog is built in this case's language.
    setenv("VOK_LANGUAGE", c.lang, 1);
    person.Reset();
    CRect viewRect;
    CString view;
    person.Look([&](CDialog& d) {
      d.GetDlgItem(IDC_VIEW)->GetWindowRect(&viewRect);
      // Window rectangles are in screen coordinates; the expected ones are relative to the dialog.
      d.ScreenToClient(&viewRect);
      view = d.GetDlgItem(IDC_VIEW)->GetWindowText();
    });
    person.PressCancel();
    CVokFlagObj f;
    f.Edit(nullptr);
    ASSERT_EQ(person.Dialogs().size(), 1u) << c.label;
    EXPECT_EQ(person.Dialogs()[0].caption, CString(c.caption)) << c.label;
    EXPECT_EQ(view, CString(c.view)) << c.label;
    EXPECT_EQ(viewRect, c.viewRect) << c.label;
  }
  // The variable outlives the test, so English is put back for the tests that follow in this
  // process.
  setenv("VOK_LANGUAGE", "1033", 1);
}

// The dialog opens in category 0 and is cancelled in category 1. Cancel discards the working copy
// but not the category, which the second half shows with a new flag.
TEST_F(FlagDlgTest, CategorySwitchSelectsTheFirstCellAndSurvivesCancel) {
  Snap();
  person.Click(IDC_CAT_ORGANIZATIONS);
  Snap();
  person.PressCancel();
  auto f = Flag(1, u"USA");
  EXPECT_EQ(f->Edit(nullptr), 0);
  EXPECT_EQ(At(1).cells, 1);
  EXPECT_EQ(At(1).sel, 0);
  EXPECT_EQ(At(1).srcLibID, CString(u"USA"));   // switching does not take the flag over
  EXPECT_EQ(CurCategory, 1);

  // The category is deliberately not reset here: UN is found at cell 0 only because the next
  // dialog opens in category 1.
  seen.clear();
  Snap();
  person.PressCancel();
  auto g = Flag(1, u"UN");
  g->Edit(nullptr);
  EXPECT_EQ(At(0).cells, 1);
  EXPECT_EQ(At(0).sel, 0);
}

// The flag starts in library mode, so the first click on the preview merely changes the source to
// 2. The second finds picture file mode already on and opens the chooser.
TEST_F(FlagDlgTest, FirstPreviewClickSwitchesToPictureFileTheSecondAsks) {
  WriteFileBytes(elsewhere.File("mine.bmp"), MakeTinyBmp(4, 10, 0xFF0000));
  person.ClickOn(IDC_PREVIEW);
  Snap();
  person.ClickOn(IDC_PREVIEW).ChooseFile(elsewhere.WFile("mine.bmp"));
  Snap();
  person.PressOK();
  auto f = Flag(1, u"CHN", u"start.bmp");
  EXPECT_EQ(f->Edit(nullptr), 1);
  EXPECT_TRUE(person.Problems().empty());
  EXPECT_EQ(At(0).srcMode, 2);
  // One chooser for two clicks shows that the first click asked nothing; it opened on the name the
  // flag already held.
  ASSERT_EQ(person.Choosers().size(), 1u);
  EXPECT_EQ(person.Choosers()[0].path, CString(u"start.bmp"));
  EXPECT_EQ(At(1).label, elsewhere.WFile("mine.bmp"));
  EXPECT_EQ(At(1).previewDrawn, 1u);   // the picture was painted into the preview
  EXPECT_EQ(f->SrcMode, 2);
  EXPECT_EQ(f->SrcPicFile, elsewhere.WFile("mine.bmp"));
  // Choosing a picture leaves the library identifier in place beside it.
  EXPECT_EQ(f->SrcLibID, CString(u"CHN"));
}

// Selecting cell 1 changes the mode from 0 to 1 and puts USA and usa.bmp, without a folder, into
// the working copy. Switching to picture file mode keeps that bare name, and OK is refused
// although SetUp wrote such a file in Sub1.
TEST_F(FlagDlgTest, TakingALibraryFlagLeavesItsBareNameAndPictureFileModeIsRefused) {
  person.SelectCell(IDC_FLAG_LIST, 1);
  Snap();
  // The refused OK leaves the dialog open, which is why the script can still look and cancel.
  person.Click(IDC_SRC_PICFILE).PressOK();
  Snap();
  person.PressCancel();
  auto f = Flag(0, u"CHN", u"kept.bmp");
  EXPECT_EQ(f->Edit(nullptr), 0);
  EXPECT_EQ(At(0).srcMode, 1);
  EXPECT_EQ(At(0).srcLibID, CString(u"USA"));
  EXPECT_EQ(At(0).srcPicFile, CString(u"usa.bmp"));
  EXPECT_EQ(At(0).label, CString(u"kept.bmp"));   // the label is not refreshed by a selection
  EXPECT_EQ(At(1).srcMode, 2);
  EXPECT_EQ(MessageIds(), (std::vector<UINT>{IDS_INVALID_FLAG}));
  EXPECT_EQ(f->SrcMode, 0);   // Cancel after the refused OK leaves the object
  EXPECT_EQ(f->SrcPicFile, CString(u"kept.bmp"));
}

// The last search finds USA at cell 1 while cell 2 is selected, so a match above the selection is
// reached. Matches also take the flag over, as a selection by hand does, and turn mode 0 into 1.
TEST_F(FlagDlgTest, EveryChangeOfTheSearchTextSearchesFromTheTop) {
  person.Type(IDC_SEARCH_TEXT, u"A");   // CHN has no A: USA is the first
  Snap();
  person.Type(IDC_SEARCH_TEXT, u"F");
  Snap();
  person.Type(IDC_SEARCH_TEXT, u"ZZ");
  Snap();
  // Lower-case text in the middle of a name has to match United States.
  person.Click(IDC_SEARCH_ENGLISH).Type(IDC_SEARCH_TEXT, u"states");
  Snap();
  person.PressCancel();
  auto f = Flag(0, u"CHN", u"before.bmp");
  f->Edit(nullptr);
  EXPECT_EQ(At(0).sel, 1);
  EXPECT_EQ(At(0).srcMode, 1);
  EXPECT_EQ(At(0).label, CString(u"before.bmp"));   // the name held before the match
  EXPECT_EQ(At(0).srcPicFile, CString(u"usa.bmp"));
  EXPECT_EQ(At(1).sel, 2);
  // One match behind again: FRA is selected, but the label still names the file of USA.
  EXPECT_EQ(At(1).label, CString(u"usa.bmp"));
  EXPECT_EQ(At(2).sel, 2);                          // no match changes nothing
  EXPECT_EQ(At(2).srcLibID, CString(u"FRA"));
  EXPECT_EQ(At(3).sel, 1);
  EXPECT_EQ(At(3).srcLibID, CString(u"USA"));
}

// Cell 2 of three is deleted, so the selection moves to cell 1 and the working copy follows it to
// USA. Deleting UN, the only entry of its category, leaves no cell to move to, and the working
// copy keeps the identifier of the deleted entry.
TEST_F(FlagDlgTest, DeletingTheLastSelectsTheNewLastAndTheOnlyLeavesTheListEmpty) {
  person.SelectCell(IDC_FLAG_LIST, 2).Click(IDC_DELETE_FLAG).Answer(IDYES);
  Snap();
  person.Click(IDC_CAT_ORGANIZATIONS).SelectCell(IDC_FLAG_LIST, 0).Click(IDC_DELETE_FLAG).Answer(IDYES);
  Snap();
  person.Click(IDC_DELETE_FLAG);   // nothing selected: nothing asked
  person.PressCancel();
  auto f = Flag(1, u"CHN");
  EXPECT_EQ(f->Edit(nullptr), 0);
  EXPECT_TRUE(person.Problems().empty());
  EXPECT_EQ(At(0).cells, 2);
  EXPECT_EQ(At(0).sel, 1);
  EXPECT_EQ(At(0).srcLibID, CString(u"USA"));
  EXPECT_EQ(At(1).cells, 0);
  EXPECT_EQ(At(1).sel, -1);
  EXPECT_EQ(At(1).srcLibID, CString(u"UN"));   // taken over by the selection, kept by the delete
  // Three clicks on delete, but two questions: the last click had no selection to ask about.
  EXPECT_EQ(person.Messages().size(), 2u);
  // The picture goes from the disk along with the entry.
  EXPECT_FALSE(PathExists(root.File("Sub1/fra.bmp")));
  EXPECT_EQ(Lib().GetFlagCount(1), 0);   // Cancel does not undo library edits
}

TEST_F(FlagDlgTest, RenamingLeavesTheWorkingCopyAtTheOldIdentifier) {
  // This OK closes the name dialog; the later one is pressed in the flag dialog itself.
  person.Click(IDC_RENAME_FLAG).Type(IDC_NAME_ID, u"PRC").PressOK();
  Snap();
  person.PressOK();
  auto f = Flag(1, u"CHN");
  EXPECT_EQ(f->Edit(nullptr), 0);   // CHN no longer exists: OK is refused
  EXPECT_EQ(At(0).srcLibID, CString(u"CHN"));
  EXPECT_EQ(At(0).sel, 0);
  // The library has the new name at once, although the flag dialog is never accepted.
  EXPECT_EQ(Lib().GetFlagAt(0, 0)->FlagID, CString(u"PRC"));
  EXPECT_EQ(MessageIds(), (std::vector<UINT>{IDS_INVALID_FLAG}));
}

// Mode 3 checks the first flare button. With the ball button disabled, the click changes nothing
// and OK writes 3 back.
TEST_F(FlagDlgTest, StoredDisabledMapModeIsShownAndKept) {
  Snap();
  person.Click(IDC_MAP_BALL);   // disabled: the click does not reach it
  person.PressOK();
  auto f = Flag(0, u"", CString(), 3);
  EXPECT_EQ(f->Edit(nullptr), 1);   // source None is always accepted
  EXPECT_EQ(At(0).checkedMap, UINT(IDC_MAP_FLARE1));
  EXPECT_EQ(f->MapMode, 3);
  // The click that could not reach its button is what the person records as a problem.
  EXPECT_EQ(person.Problems().size(), 1u);

  // The same object again, still at mode 3: an enabled button does replace the stored mode.
  person.Reset();
  person.Click(IDC_MAP_WAVE).PressOK();
  EXPECT_EQ(f->Edit(nullptr), 1);
  EXPECT_EQ(f->MapMode, 1);
}

// The new entry goes to the end, cell 3 of four. Unlike a selection by hand, adding changes only
// the identifier in the working copy: the mode stays 2 and the file stays pic.bmp.
TEST_F(FlagDlgTest, AddSelectsTheNewLastCellAndTakesItsIdentifierOnly) {
  WriteFileBytes(elsewhere.File("new.bmp"), MakeTinyBmp(4, 10, 0x00FF00));
  person.Click(IDC_ADD_FLAG).ChooseFile(elsewhere.WFile("new.bmp")).Type(IDC_NAME_ID, u"NEW").PressOK();
  Snap();
  // The button toggles: the first click goes from detail to icon view, with cells of 60 x 48, and
  // the second back to rows of 400 x 48.
  person.Click(IDC_VIEW);
  Snap();
  person.Click(IDC_VIEW);
  Snap();
  person.PressCancel();
  auto f = Flag(2, u"CHN", u"pic.bmp");
  f->Edit(nullptr);
  EXPECT_TRUE(person.Problems().empty());
  EXPECT_EQ(At(0).cells, 4);
  EXPECT_EQ(At(0).sel, 3);
  EXPECT_EQ(At(0).srcLibID, CString(u"NEW"));
  EXPECT_EQ(At(0).srcMode, 2);
  EXPECT_EQ(At(0).srcPicFile, CString(u"pic.bmp"));
  EXPECT_EQ(At(1).view, VIEWMODE_ICON);
  EXPECT_EQ(At(1).cell, CSize(60, 48));
  EXPECT_EQ(At(2).view, VIEWMODE_DETAIL);
  EXPECT_EQ(At(2).cell, CSize(400, 48));
  // The chosen picture is now in the library's own folder, and stays there after Cancel.
  EXPECT_TRUE(PathExists(root.File("Sub1/new.bmp")));
}

}  // namespace
