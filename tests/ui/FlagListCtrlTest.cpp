// The flag list's cell painters, read back from what the host list's
// painting recorded.
#include <gtest/gtest.h>

#include "hostapi/VokGui.h"
#include "platform/UserInput.h"
#include "tests/support/LibraryTestAccess.h"
#include "ui/VokFlagListCtrl.h"

namespace {

struct Text { CString text; CRect rect; COLORREF color; };

// Puts the list into an 800 x 600 parent, sends it paint messages and reads the drawing record its
// window keeps. Tests add entries through Entry and tell the list its cell count themselves, which
// lets them make the two disagree.
class FlagListCtrlTest : public ::testing::Test {
protected:
  void SetUp() override {
    CurCategory = 0;
    VokFlagLibraryTestAccess::SetOpen(TRUE, u"lib");
    parent.CreateEx(WC_DIALOG, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    // The placeholder has to exist before the list is created, since the list takes over its area
    // and its number, 1024.
    AfxCreateWindow(WC_STATIC, u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 210), parent.m_hWnd, 1024);
    list.Create(&parent, 1024, 0);
    list.ShowWindow(SW_SHOW);
  }
  void TearDown() override { CurCategory = 0; }
  // Adds a library entry with both names and an icon of 48 x 36 zeroed pixels; no picture file is
  // written for it.
  CVokFlagIndexObj* Entry(int category, const char16_t* id, const char16_t* chn, const char16_t* eng) {
    auto* e = VokFlagLibraryTestAccess::Add(category, id, u"p.bmp");
    e->ChnName = chn;
    e->EngName = eng;
    e->Icon.SetIcon(new BYTE[CVokIconObj::BitsSize(CSize(48, 36))](), CSize(48, 36));
    return e;
  }
  // The reference is to the window's live record, which another paint changes. Texts copies what
  // it needs, so its results can be kept.
  const std::vector<AFX_DRAWN>& Paint() {
    list.SendMessage(WM_PAINT);
    return list.m_hWnd->drawing;
  }
  std::vector<Text> Texts() {
    std::vector<Text> t;
    for (const AFX_DRAWN& d : Paint())
      if (d.kind == AFX_DRAWN::kText) {
        t.push_back({d.text, d.rect, d.color});
        // Checked for each text drawn, so tests that call Texts cover the font and the format as
        // well.
        EXPECT_EQ(d.font, CVokGuiFont::GetFont());
        EXPECT_EQ(d.format, 36u);
      }
    return t;
  }
  LibraryStateGuard guard;
  CWnd parent;
  CVokFlagListCtrl list;
};

TEST_F(FlagListCtrlTest, TakesThePlaceholdersArea) {
  CRect r;
  list.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(10, 10, 410, 210));
  // The list is the parent's sole child: the placeholder is gone.
  EXPECT_EQ(parent.m_hWnd->children.size(), 1u);
  EXPECT_EQ(list.GetDlgCtrlID(), 1024u);
}

// A row is 400 x 48. The icon takes the first 20 pixels, and the identifier, Chinese name and
// English name start at 22, 62 and 202.
TEST_F(FlagListCtrlTest, DetailRowsPlaceTheTextsAndTheSmallIcon) {
  Entry(0, u"LONGIDENTIFIER", u"中国", u"China");
  list.SetCellCount(1, 1, 1);
  std::vector<Text> t = Texts();
  ASSERT_EQ(t.size(), 3u);
  // Each text runs to the cell's right edge: a long one runs under the next.
  EXPECT_EQ(t[0].text, CString(u"LONGIDENTIFIER"));
  EXPECT_EQ(t[0].rect, CRect(22, 0, 400, 48));
  EXPECT_EQ(t[1].rect, CRect(62, 0, 400, 48));
  EXPECT_EQ(t[2].text, CString(u"China"));
  EXPECT_EQ(t[2].rect, CRect(202, 0, 400, 48));
  for (const Text& x : t) EXPECT_EQ(x.color, RGB(0, 0, 0));
  int icons = 0;
  for (const AFX_DRAWN& d : list.m_hWnd->drawing)
    if (d.kind == AFX_DRAWN::kIcon) {
      ++icons;
      EXPECT_EQ(d.rect, CRect(0, 0, 20, 48));
    }
  EXPECT_EQ(icons, 1);
}

// Cell 1 has three texts, each drawn twice: first in place, then in white one pixel up and left,
// so 22, 48 becomes 21, 47. The pairs follow one another text by text, so t[1] and t[2] are both
// the identifier and t[3] begins the Chinese name.
TEST_F(FlagListCtrlTest, SelectedCellDrawsEachTextThenAWhiteCopyUpAndLeft) {
  Entry(0, u"A", u"", u"");
  Entry(0, u"B", u"乙", u"Bee");
  list.SetCellCount(2, 1, 1);
  list.SetCurSel(1, 1);
  std::vector<Text> t = Texts();
  ASSERT_EQ(t.size(), 1u + 6u);   // cell 0: the identifier only (empty names draw nothing)
  const COLORREF hostSelected = RGB(0, 0, 0x80);
  EXPECT_EQ(t[1].text, CString(u"B"));
  EXPECT_EQ(t[1].rect, CRect(22, 48, 400, 96));
  EXPECT_EQ(t[1].color, hostSelected);
  EXPECT_EQ(t[2].text, CString(u"B"));
  EXPECT_EQ(t[2].rect, CRect(21, 47, 399, 95));
  EXPECT_EQ(t[2].color, RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(t[3].rect, CRect(62, 48, 400, 96));   // moved back before the next text
  EXPECT_EQ(t[3].color, hostSelected);
  // The selection shows in the text colours alone; no frame is drawn round the cell.
  for (const AFX_DRAWN& d : list.m_hWnd->drawing) EXPECT_NE(d.kind, AFX_DRAWN::kFrame);
}

// In a cell of 60 x 48 the icon takes the upper 34 pixels and the name the 14 below. The second
// entry has no Chinese name, so it draws its icon and no text; its English name does not stand in.
TEST_F(FlagListCtrlTest, IconViewShowsTheIconAndTheChineseNameOnly) {
  Entry(0, u"CHN", u"中&国", u"China");
  Entry(0, u"NONE", u"", u"Nothing");
  list.SetIconAttr(CSize(60, 48), 1, 1, 1);
  list.SetViewMode(VIEWMODE_ICON, 1);
  list.SetCellCount(2, 1, 1);
  std::vector<Text> t = Texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, CString(u"中国"));   // the ampersand underlines the next character
  EXPECT_EQ(t[0].rect, CRect(0, 34, 60, 48));
  std::vector<CRect> icons;
  for (const AFX_DRAWN& d : list.m_hWnd->drawing)
    if (d.kind == AFX_DRAWN::kIcon) icons.push_back(d.rect);
  EXPECT_EQ(icons, (std::vector<CRect>{CRect(0, 0, 60, 34), CRect(60, 0, 120, 34)}));
}

TEST_F(FlagListCtrlTest, CellsBeyondTheCategoryOrInAClosedLibraryPaintNothing) {
  Entry(0, u"A", u"甲", u"Ay");
  list.SetCellCount(3, 1, 1);   // as right after a delete, before the count is reset
  // Three cells but one entry: these are the three texts of cell 0, and cells 1 and 2 draw
  // nothing.
  EXPECT_EQ(Texts().size(), 3u);
  CurCategory = 1;
  EXPECT_TRUE(Paint().empty());
  // Back to the category that has an entry, so that the closed library alone accounts for the
  // empty painting.
  CurCategory = 0;
  VokFlagLibraryTestAccess::SetOpen(FALSE);
  EXPECT_TRUE(Paint().empty());
}

// The identifiers painted, in painting order: the detail rows' texts 22
// pixels from the left (a selected row's white copy lies one pixel left).
std::vector<CString> PaintedIds(const std::vector<Text>& texts) {
  std::vector<CString> ids;
  for (const Text& t : texts)
    if (t.rect.left == 22) ids.push_back(t.text);
  return ids;
}

TEST_F(FlagListCtrlTest, AScrolledListPaintsTheRowsShownWithTheirEntries) {
  std::vector<CString> all;
  for (int i = 0; i < 100; ++i) {
    all.push_back(CString::FromUtf8("F" + std::to_string(i)));
    Entry(0, all.back(), u"名", u"Name");
  }
  list.SetCellCount(100, 1, 1);
  list.SetCurSel(50, 1);   // scrolled so that cell 50 ends at the bottom: rows 46 to 50 show
  // The area is 200 pixels high and a row 48. Row 50 ends at 51 * 48 = 2448, so the top is at
  // 2248, inside row 46 (2208 to 2256), which shows in part and is painted too.
  EXPECT_EQ(PaintedIds(Texts()), std::vector<CString>(all.begin() + 46, all.begin() + 51));
  list.SetCurSel(0, 1);
  // From the top, 200 pixels hold four whole rows and part of a fifth, hence F0 to F4.
  EXPECT_EQ(PaintedIds(Texts()), std::vector<CString>(all.begin(), all.begin() + 5));
}

// The control is not told of these changes and its cell count stays 3 throughout, so the painting
// has to notice by itself that the entries differ from those it walked before.
TEST_F(FlagListCtrlTest, AListChangedBehindTheControlIsWalkedAgain) {
  Entry(0, u"A", u"甲", u"Ay");
  Entry(0, u"B", u"乙", u"Bee");
  Entry(0, u"C", u"丙", u"Cee");
  list.SetCellCount(3, 1, 1);
  EXPECT_EQ(PaintedIds(Texts()), (std::vector<CString>{u"A", u"B", u"C"}));
  // This is the library's own list, so the deletion bypasses the control.
  CVokObList* entries = GetFlagLibrary().GetFlagList(0);
  entries->DeleteAt(entries->FindIndex(1));   // as many entries as before, a new last one
  Entry(0, u"D", u"丁", u"Dee");
  EXPECT_EQ(PaintedIds(Texts()), (std::vector<CString>{u"A", u"C", u"D"}));
  CurCategory = 1;
  // Three cells are still set, but this category has one entry, so a single identifier is painted.
  Entry(1, u"UN", u"联合国", u"United Nations");
  EXPECT_EQ(PaintedIds(Texts()), (std::vector<CString>{u"UN"}));
}

TEST_F(FlagListCtrlTest, UserClickNotifiesTheParentButSetCurSelDoesNot) {
  struct CParent : CWnd {
    int notified = 0;
    BOOL OnWndMsg(UINT m, WPARAM w, LPARAM, LRESULT*) override {
      // WM_COMMAND carries the control's number in the low word and the notification in the high
      // word.
      if (m == WM_COMMAND && LOWORD(w) == 1024 && HIWORD(w) == LVN_CELLSELECT) ++notified;
      // Counting is all it does; FALSE reports the message as not handled.
      return FALSE;
    }
  } owner;
  owner.CreateEx(WC_DIALOG, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 500), nullptr, 0);
  // Declared after its parent and so destroyed before it.
  CVokAquaListCtrl cells;
  cells.CreateEx(u"VokAquaList", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &owner, 1024);
  cells.SetCellCount(5, 1, 1);
  cells.SetCurSel(3, 1);
  // Checked before the click, so that the single notification counted below can come only from the
  // user's selection.
  EXPECT_EQ(owner.notified, 0);
  EXPECT_TRUE(AfxUserSelectCell(owner.m_hWnd, 1024, 4));   // below the visible rows: scrolled first
  EXPECT_EQ(owner.notified, 1);
  EXPECT_EQ(cells.GetCurSel(), 4);
  EXPECT_GT(cells.GetScrollY(), 0);
}

}  // namespace
