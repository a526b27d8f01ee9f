// The skinned window bases: scrolling within the logical area, and the
// operations that hold a place in the class tables without being built.
#include "hostapi/ZvCGGui.h"

#include <gtest/gtest.h>

namespace {

// 100 pixels of client area over 1000 of logical area: the view scrolls
// from 0 to 900.
struct CTallWnd : CZvWnd {
  CSize CalcViewLogicSize() override { return CSize(200, 1000); }
};

class ZvWndTest : public ::testing::Test {
protected:
  void SetUp() override { wnd.CreateEx(u"ZvTallWnd", u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0); }
  CTallWnd wnd;
};

TEST_F(ZvWndTest, ScrollingStaysWithinTheLogicalArea) {
  struct { const char* label; int y, expected; } cases[] = {
      {"inside", 250, 250}, {"above the top", -40, 0}, {"past the end", 5000, 900}, {"the end", 900, 900},
  };
  for (auto& c : cases) EXPECT_EQ(wnd.ZvScrollWindow(c.y), c.expected) << c.label;
}

TEST_F(ZvWndTest, ScrollCodesMoveByLinePageOrToAPosition) {
  struct { const char* label; int from; UINT code; int pos, expected; } cases[] = {
      {"line down", 100, SB_LINEDOWN, 0, 116},    {"line up", 100, SB_LINEUP, 0, 84},
      {"page down", 100, SB_PAGEDOWN, 0, 200},    {"page up", 100, SB_PAGEUP, 0, 0},
      {"thumb", 100, SB_THUMBPOSITION, 640, 640}, {"top", 500, SB_TOP, 0, 0},
      {"bottom", 0, SB_BOTTOM, 0, 900},           {"line up at the top", 0, SB_LINEUP, 0, 0},
      {"unknown code does nothing", 300, 5, 77, 300},
  };
  for (auto& c : cases) {
    wnd.ZvScrollWindow(c.from);
    wnd.ZvWMScrollProc(c.code, c.pos);
    EXPECT_EQ(wnd.GetScrollY(), c.expected) << c.label;
  }
}

// Nothing of ours calls these; a caller that does must not get a quiet
// default that looks like an answer.
TEST(ZvCGGuiNotBuilt, HooksThatNothingCallsSayTheyAreNotBuilt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CTallWnd wnd;
  CZvDialog dialog(220, nullptr);
  EXPECT_DEATH(dialog.ZvGetTitleRect(CRect(0, 0, 10, 10)), "ZvGetTitleRect is not built yet");
  EXPECT_DEATH(dialog.ZvGetTitleItemRect(CRect(0, 0, 10, 10), 0), "ZvGetTitleItemRect is not built yet");
  EXPECT_DEATH(dialog.ZvOnLock(), "ZvOnLock is not built yet");
  EXPECT_DEATH(wnd.ZvOnSliderCtrl(SB_LINEDOWN, 0), "ZvOnSliderCtrl is not built yet");
  EXPECT_DEATH(wnd.ZvOnScrollBar(SB_LINEDOWN, 0), "ZvOnScrollBar is not built yet");
  EXPECT_DEATH(wnd.ZvOnScrollWnd(10), "ZvOnScrollWnd is not built yet");
  EXPECT_DEATH(wnd.ZvOnLayout(), "ZvOnLayout is not built yet");
  EXPECT_DEATH(wnd.ZvOnSetStyle(0), "ZvOnSetStyle is not built yet");
}

}  // namespace
