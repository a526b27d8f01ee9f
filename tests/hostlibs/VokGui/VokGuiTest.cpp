// The control skinner, and the skinned cell list's hooks that hold a place
// in its class table without being built.
#include "hostapi/VokGui.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Captions ending in "@p" (push buttons) or "@r" (radio buttons) lose the
// ending once skinned; every other caption stays as it is.
TEST(VokAquaAutoMaker, SkinnedCaptionsDropTheirEnding) {
  CWnd dialog;
  dialog.CreateEx(WC_DIALOG, u"", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0);
  struct { const char* label; const char16_t* caption; const char16_t* shown; } cases[] = {
      {"push button", u"OK@p", u"OK"},       {"radio button", u"Wave@r", u"Wave"},
      {"plain text", u"Find", u"Find"},      {"other ending", u"a@x", u"a@x"},
      {"only the ending", u"@p", u""},        {"ending inside", u"x@py", u"x@py"},
  };
  std::vector<HWND> controls;
  UINT id = 100;
  for (auto& c : cases)
    controls.push_back(AfxCreateWindow(WC_BUTTON, c.caption, WS_CHILD, CRect(0, 0, 10, 10), dialog.m_hWnd, id++));
  CVokAquaAutoMaker maker;
  maker.AutoMake(&dialog);
  for (size_t i = 0; i < controls.size(); ++i)
    EXPECT_EQ(controls[i]->text, CString(cases[i].shown)) << cases[i].label;
  maker.AutoMake(nullptr);  // no dialog: nothing to do, and no crash
}

// Nothing of ours drags cells or drops onto them; a caller that does must
// not get a quiet default that looks like an answer.
TEST(VokGuiNotBuilt, DragAndDropHooksSayTheyAreNotBuilt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CVokAquaListCtrl list;
  EXPECT_DEATH(list.DragSelection(CPoint(1, 1)), "DragSelection is not built yet");
  EXPECT_DEATH(list.OnDragCreateObject(0), "OnDragCreateObject is not built yet");
  EXPECT_DEATH(list.OnDragDeleteObject(nullptr), "OnDragDeleteObject is not built yet");
  EXPECT_DEATH(list.OnMouseDropCell(0, CPoint(1, 1)), "OnMouseDropCell is not built yet");
  EXPECT_DEATH(list.OnDragCreateCursor(0), "OnDragCreateCursor is not built yet");
  EXPECT_DEATH(list.OnDragGetCursor(), "OnDragGetCursor is not built yet");
}

}  // namespace

namespace {
// A list of 20 cells in row view (one cell of 48 pixels a row) in an area
// 100 pixels high: its scroll bar and the wheel, as a screen works them.
class AquaListScrollTest : public ::testing::Test {
protected:
  void SetUp() override {
    dialog.CreateEx(WC_DIALOG, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0);
    list.Create(&dialog, 1024, 0);
    list.MoveWindow(CRect(0, 0, 400, 100));
    list.SetCellCount(20, 1, 1);
  }
  CWnd dialog;
  CVokAquaListCtrl list;
};

TEST_F(AquaListScrollTest, TheScrollBarShowsTheRangeAndFollowsTheView) {
  EXPECT_TRUE(list.GetStyle() & WS_VSCROLL);
  AFX_SCROLLINFO bar = list.GetScrollInfo();
  EXPECT_EQ(bar.nMax, 20 * 48);
  EXPECT_EQ(bar.nPage, 100);
  EXPECT_EQ(bar.nPos, 0);
  list.SetCurSel(10, 1);   // scrolled into view
  EXPECT_EQ(list.GetScrollInfo().nPos, list.GetScrollY());
  EXPECT_GT(list.GetScrollY(), 0);
  list.SendMessage(WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 300));
  EXPECT_EQ(list.GetScrollInfo().nPos, 300);
}

TEST_F(AquaListScrollTest, TheWheelScrollsARowANotchAndStopsAtTheEnds) {
  struct { const char* label; int from, delta, expected; } cases[] = {
      {"one notch down", 0, -WHEEL_DELTA, 48},
      {"two notches up", 200, 2 * WHEEL_DELTA, 104},
      {"up at the top", 0, WHEEL_DELTA, 0},
      {"down past the end", 20 * 48 - 100, -3 * WHEEL_DELTA, 20 * 48 - 100},
      {"less than a notch", 96, -WHEEL_DELTA / 2, 96},
  };
  for (auto& c : cases) {
    list.ZvScrollWindow(c.from);
    list.SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(0, static_cast<SHORT>(c.delta)))));
    EXPECT_EQ(list.GetScrollY(), c.expected) << c.label;
    EXPECT_EQ(list.GetScrollInfo().nPos, c.expected) << c.label;
  }
}
}  // namespace

namespace {
TEST_F(AquaListScrollTest, OnlyTheSelectedCellStandsOnTheSelectionsGround) {
  list.SetCurSel(1, 1);
  list.SendMessage(WM_PAINT);
  std::vector<CRect> filled;
  for (const AFX_DRAWN& d : list.m_hWnd->drawing)
    if (d.kind == AFX_DRAWN::kFill) filled.push_back(d.rect);
  EXPECT_EQ(filled, (std::vector<CRect>{list.GetCellRect(1)}));
  list.SetCurSel(-1, 1);
  list.SendMessage(WM_PAINT);
  for (const AFX_DRAWN& d : list.m_hWnd->drawing) EXPECT_NE(d.kind, AFX_DRAWN::kFill);
}
}  // namespace

namespace {
// The keys of a focused list move the selection as a person's click does,
// telling the parent each time.
TEST_F(AquaListScrollTest, KeysMoveTheSelectionAndTellTheParent) {
  struct CParent : CWnd {
    std::vector<int> told;
    CVokAquaListCtrl* list = nullptr;
    BOOL OnWndMsg(UINT m, WPARAM w, LPARAM, LRESULT*) override {
      if (m == WM_COMMAND && LOWORD(w) == 1024 && HIWORD(w) == LVN_CELLSELECT) told.push_back(list->GetCurSel());
      return FALSE;
    }
  } owner;
  owner.CreateEx(WC_DIALOG, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 500), nullptr, 0);
  CVokAquaListCtrl cells;
  owner.list = &cells;
  cells.CreateEx(u"VokAquaList", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &owner, 1024);
  cells.SetCellCount(5, 1, 1);
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_UP, VK_END, VK_DOWN, VK_HOME, VK_UP, VK_TAB})
    cells.SendMessage(WM_KEYDOWN, vk);
  // The first key selects the first cell; past the ends nothing moves.
  EXPECT_EQ(owner.told, (std::vector<int>{0, 1, 0, 4, 0}));
  cells.SendMessage(WM_KEYDOWN, VK_END);
  EXPECT_GT(cells.GetScrollY(), 0);   // the last cell scrolled into view
}
}  // namespace
