// Space on a button, as the keyboard of a screen gives it: the key-down
// holds the button down, the key-up clicks it. A held key repeats its
// key-down, and the button is still clicked once; a press that loses the
// focus, the mouse or the keyboard ends without a click.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ScreenInput.h"
#include "platform/Window.h"

namespace {

// The parent that hears the buttons' notifications.
class CClickLog : public CWnd {
public:
  std::vector<UINT> clicks;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) clicks.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

constexpr UINT kButton = 10, kPartner = 11, kOther = 12;

// The cases below work the window from outside the fixture, so it keeps
// its windows in view.
class ButtonKeyTest : public ::testing::Test {
public:
  // A window with the button under test at the left, an automatic radio
  // that shares its group (checked at the start) and a push button at the
  // right, away from it.
  void Make(DWORD buttonStyle) {
    top = AfxCreateWindow(WC_DIALOG, u"Keys", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0);
    ASSERT_TRUE(log.Attach(top));
    button = AfxCreateWindow(WC_BUTTON, u"Button", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | buttonStyle,
                             CRect(10, 10, 90, 30), top, kButton);
    partner = AfxCreateWindow(WC_BUTTON, u"Partner", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON,
                              CRect(10, 40, 90, 60), top, kPartner);
    other = AfxCreateWindow(WC_BUTTON, u"Other", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON,
                            CRect(200, 10, 280, 30), top, kOther);
    AfxSetButtonCheck(partner, BST_CHECKED);
    AfxSetFocusWindow(button);
  }
  void TearDown() override {
    if (top) AfxDestroyWindow(top);
    EXPECT_EQ(AfxGetCapture(), nullptr);
  }
  std::vector<UINT> ClicksOf(UINT id) const {
    std::vector<UINT> mine;
    for (UINT c : log.clicks)
      if (c == id) mine.push_back(c);
    return mine;
  }

  CClickLog log;
  HWND top = nullptr, button = nullptr, partner = nullptr, other = nullptr;
};

TEST_F(ButtonKeyTest, SpaceHoldsTheButtonDownAndItsReleaseClicksItOnce) {
  struct Case {
    const char* label;
    DWORD style;
    int checkAfter, partnerAfter;   // the checks once the key is let go
    size_t clicks;
  };
  const Case cases[] = {
      {"push button", BS_PUSHBUTTON, 0, 1, 1},
      {"default push button", BS_DEFPUSHBUTTON, 0, 1, 1},
      {"check box: the parent decides its check", BS_CHECKBOX, 0, 1, 1},
      {"automatic check box toggles", BS_AUTOCHECKBOX, 1, 1, 1},
      {"radio: the parent decides its check", BS_RADIOBUTTON, 0, 1, 1},
      {"automatic radio checks itself and clears its group", BS_AUTORADIOBUTTON, 1, 0, 1},
      {"a group box is never pressed", BS_GROUPBOX, 0, 1, 0},
  };
  for (const Case& c : cases) {
    for (int downs : {1, 3}) {
      SCOPED_TRACE(testing::Message() << c.label << ", " << downs << " key-down(s)");
      Make(c.style);
      // A release with no press before it is no click.
      AfxScreenKeyUp(top, VK_SPACE);
      EXPECT_TRUE(log.clicks.empty());
      // A held key repeats its key-down: nothing happens until it is let go.
      for (int i = 0; i < downs; ++i) {
        AfxScreenKeyDown(top, VK_SPACE);
        EXPECT_EQ(button->pushed, c.clicks > 0);
        EXPECT_EQ(button->check, BST_UNCHECKED);
        EXPECT_TRUE(log.clicks.empty());
      }
      EXPECT_EQ(AfxGetCapture(), c.clicks > 0 ? button : nullptr);
      AfxScreenKeyUp(top, VK_SPACE);
      EXPECT_FALSE(button->pushed);
      EXPECT_EQ(AfxGetCapture(), nullptr);
      EXPECT_EQ(button->check, c.checkAfter);
      EXPECT_EQ(partner->check, c.partnerAfter);
      EXPECT_EQ(log.clicks, std::vector<UINT>(c.clicks, kButton));
      // The key let go once more clicks nothing.
      AfxScreenKeyUp(top, VK_SPACE);
      EXPECT_EQ(log.clicks.size(), c.clicks);
      AfxDestroyWindow(top);
      top = nullptr;
      log.clicks.clear();
    }
  }
}

TEST_F(ButtonKeyTest, APressHeldBySpaceThatLosesFocusMouseOrKeyboardEndsWithoutAClick) {
  struct Case {
    const char* label;
    std::function<void(ButtonKeyTest&)> meanwhile;   // while Space holds the button down
    size_t clicks;                                   // of the button, when the key is let go
  };
  const Case cases[] = {
      {"the focus moves to another control", [](ButtonKeyTest& t) { AfxSetFocusWindow(t.other); }, 0},
      {"Tab moves the focus", [](ButtonKeyTest& t) { AfxScreenKeyDown(t.top, VK_TAB); }, 0},
      {"another window takes the mouse", [](ButtonKeyTest& t) { AfxSetCapture(t.other); AfxReleaseCapture(); }, 0},
      {"the mouse pressed and let go away from it",
       [](ButtonKeyTest& t) {
         AfxScreenMouseDown(t.top, CPoint(150, 80));
         AfxScreenMouseUp(t.top, CPoint(150, 80));
       },
       0},
      {"the window loses the screen's keyboard", [](ButtonKeyTest& t) { AfxScreenKeyboardLost(t.top); }, 0},
      {"the button is disabled", [](ButtonKeyTest& t) { AfxSetWindowStyle(t.button, t.button->style | WS_DISABLED); },
       0},
      // The mouse let go over it clicks it, and the key then does not.
      {"the mouse pressed and let go over it",
       [](ButtonKeyTest& t) {
         AfxScreenMouseDown(t.top, CPoint(50, 20));
         AfxScreenMouseUp(t.top, CPoint(50, 20));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Make(BS_AUTOCHECKBOX);
    AfxScreenKeyDown(top, VK_SPACE);
    ASSERT_TRUE(button->pushed);
    c.meanwhile(*this);
    EXPECT_FALSE(button->pushed);
    EXPECT_EQ(AfxGetCapture(), nullptr);
    AfxSetFocusWindow(button);
    AfxScreenKeyUp(top, VK_SPACE);
    EXPECT_EQ(ClicksOf(kButton).size(), c.clicks);
    EXPECT_EQ(button->check, c.clicks ? BST_CHECKED : BST_UNCHECKED);
    // Nothing is left held: the next press and release work as ever.
    AfxSetWindowStyle(button, button->style & ~WS_DISABLED);
    AfxScreenKeyDown(top, VK_SPACE);
    AfxScreenKeyUp(top, VK_SPACE);
    EXPECT_EQ(ClicksOf(kButton).size(), c.clicks + 1);
    AfxDestroyWindow(top);
    top = nullptr;
    log.clicks.clear();
  }
}

TEST_F(ButtonKeyTest, ADisabledButtonIsNotHeldDown) {
  Make(BS_PUSHBUTTON | WS_DISABLED);
  AfxScreenKeyDown(top, VK_SPACE);
  EXPECT_FALSE(button->pushed);
  EXPECT_EQ(AfxGetCapture(), nullptr);
  AfxScreenKeyUp(top, VK_SPACE);
  EXPECT_TRUE(log.clicks.empty());
}

}  // namespace
