// The window layer: templates to windows, message maps, buttons and edit
// fields, data exchange, modal runs through a scripted person, drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DC.h"
#include "platform/Dialog.h"
#include "platform/ScriptedPerson.h"
#include "platform/UserInput.h"
#include "tests/platform/TestDialogItems.h"

namespace {

// Runs a dialog with no screen attached, worked by a scripted person, and checks text drawing on a
// device context apart from it. A test sets members, queues steps on person and calls DoModal,
// which plays the steps until the dialog ends. Look steps run in the middle of that, so they can
// read control states that are gone afterwards. Handlers write to the dialog's log, which gives
// the order and number of notifications.
const AFX_DIALOG_RESOURCE kDialogs[] = {
    {LANG_ID_ENGLISH_US, 500, u"Test", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 160, 110, 9, u"Times New Roman",
     kTestDialogItems, sizeof(kTestDialogItems) / sizeof(kTestDialogItems[0])},
};
const AFX_RESOURCE_TABLE kTable = {nullptr, 0, kDialogs, 1, nullptr, 0, nullptr};
char g_instanceTag;
HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(&g_instanceTag); }

class CTestDlg : public CDialog {
public:
  CTestDlg() : CDialog(500) {}
  int radio = 0;
  CString text;
  CString text2;
  std::vector<std::string> log;
  CPoint lastDown{-1, -1};

  // The order matters when a read is refused: the length rule stands before the exchange of text2,
  // so a text that is too long stops the read with text2 not yet taken.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Radio(pDX, 100, radio);
    DDX_Text(pDX, 105, text);
    DDV_MaxChars(pDX, text, 6);
    DDX_Text(pDX, 107, text2);
  }
  // Logs before the base call, so "ok" records the press even when the base class keeps the dialog
  // open because the read was refused.
  void OnOK() override {
    log.push_back("ok");
    CDialog::OnOK();
  }
  void OnChange() { log.push_back("change"); }
  void OnClickB() { log.push_back("clickB"); }
  void OnPush() { log.push_back("push"); }
  void OnLButtonDown(UINT, CPoint p) { lastDown = p; }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
  ON_WM_LBUTTONDOWN()
  ON_EN_CHANGE(105, OnChange)
  ON_BN_CLICKED(101, OnClickB)
  ON_BN_CLICKED(102, OnPush)
END_MESSAGE_MAP()

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    AfxRegisterResourceTable(TestInstance(), &kTable);
    AfxSetResourceHandle(TestInstance());
  }
  void TearDown() override {
    AfxSetResourceHandle(nullptr);
    AfxRegisterResourceTable(TestInstance(), nullptr);
  }
  CScriptedPerson person;
  CPersonScope scope{&person};
};

// The top is 60 * 15 / 8 = 112.5, rounded to 113, and the height 42 * 15 / 8 = 78.75, rounded to
// 79, which gives the bottom 192. Converting the bottom edge as one number, 102 * 15 / 8 = 191.25,
// would give 191, so position and size are rounded separately.
TEST_F(WindowTest, DialogUnitsFollowTheFontAndRectanglesConvertBetweenScreenAndClient) {
  EXPECT_EQ(AfxDialogBaseUnits(9), CSize(6, 15));
  EXPECT_EQ(AfxDialogBaseUnits(8), CSize(6, 14));
  CTestDlg dlg;
  CRect shown;
  person.Look([&](CDialog& d) {
    CRect r;
    d.GetDlgItem(106)->GetWindowRect(&r);
    d.ScreenToClient(&r);
    shown = r;
  });
  person.PressCancel();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // 4, 60, 46, 42 units with base units 6 x 15.
  EXPECT_EQ(shown, CRect(6, 113, 75, 192));
}

TEST_F(WindowTest, RadioClickChecksItselfClearsItsGroupAndNotifiesThroughTheMap) {
  CTestDlg dlg;
  std::vector<int> checks;
  person.Click(101).Look([&](CDialog& d) {
    for (int id : {100, 101, 103, 104}) checks.push_back(static_cast<int>(d.IsDlgButtonChecked(id)));
  });
  person.Click(102).PressOK();
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Writing radio 0 checked A; the click moved it to B; X is another group.
  EXPECT_EQ(checks, (std::vector<int>{0, 1, 0, 0}));
  // The push button inside the group does not count: C is index 2, B is 1.
  EXPECT_EQ(dlg.radio, 1);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"clickB", "push", "ok"}));
}

// Index 2 is C because the push button takes no number. Index 3 clears the group rather than
// reaching X, since X begins the next group, and a group with nothing checked reads back as -1.
TEST_F(WindowTest, RadioExchangeCountsOnlyRadiosOfTheGroup) {
  struct Case { const char* label; int write; std::vector<int> checked; int read; };
  const Case cases[] = {
      {"first", 0, {1, 0, 0}, 0},
      {"past the push button", 2, {0, 0, 1}, 2},
      {"outside clears all", 3, {0, 0, 0}, -1},
      {"negative clears all", -1, {0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    CTestDlg dlg;
    dlg.radio = c.write;
    std::vector<int> checked;
    int read = 99;
    person.Look([&](CDialog& d) {
      for (int id : {100, 101, 103}) checked.push_back(static_cast<int>(d.IsDlgButtonChecked(id)));
      d.UpdateData(TRUE);
      read = static_cast<CTestDlg&>(d).radio;
    });
    person.PressCancel();
    dlg.DoModal();
    EXPECT_EQ(checked, c.checked) << c.label;
    EXPECT_EQ(read, c.read) << c.label;
  }
}

// The exchange compares before it writes, while SetWindowText writes regardless; the log's length
// after each step tells which of them raised a change.
TEST_F(WindowTest, TextWritesOnlyWhenDifferentAndEditNotifiesEveryChange) {
  CTestDlg dlg;
  dlg.text = u"abc";
  size_t afterInit = 0, afterSameWrite = 0, afterOwnSet = 0;
  person.Look([&](CDialog& d) {
    afterInit = dlg.log.size();
    d.UpdateData(FALSE);
    afterSameWrite = dlg.log.size();
    d.GetDlgItem(105)->SetWindowText(u"abc");
    afterOwnSet = dlg.log.size();
  });
  person.PressCancel();
  dlg.DoModal();
  EXPECT_EQ(afterInit, 1u);       // the first write changed "" to "abc"
  EXPECT_EQ(afterSameWrite, 1u);  // the same text again is not written
  EXPECT_EQ(afterOwnSet, 2u);     // the program setting the text notifies too
}

// The typing replaces the eight letters and stops at six. Control 107 must still hold "keep" after
// the refused read, because the read on OK then copies it over what the Look step put in the
// member.
TEST_F(WindowTest, MaxCharsLimitsTypingAndRefusesALongerTextOnReading) {
  CTestDlg dlg;
  dlg.text = u"ABCDEFGH";   // longer than the rule allows, set by the program
  dlg.text2 = u"keep";
  CString typed;
  bool readOk = true;
  person.Look([&](CDialog& d) {
    dlg.text2 = u"changed in the member";
    readOk = d.UpdateData(TRUE) != FALSE;
  });
  person.Type(105, u"1234567890").Look([&](CDialog& d) { typed = d.GetDlgItem(105)->GetWindowText(); });
  person.PressOK();
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(readOk);
  ASSERT_GE(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text, CString(u"Please enter no more than 6 characters."));
  EXPECT_EQ(typed, CString(u"123456"));
  EXPECT_EQ(dlg.text, CString(u"123456"));
  EXPECT_EQ(dlg.text2, CString(u"keep"));
  EXPECT_TRUE(person.Problems().empty());
}

// The refused OK shows its message and leaves the dialog up, so the same script can go on to Look
// and then Cancel.
TEST_F(WindowTest, RefusedReadKeepsTheDialogOpenAndPutsTheFocusInTheField) {
  CTestDlg dlg;
  dlg.text = u"ABCDEFGH";
  HWND focus = nullptr, field = nullptr;
  person.PressOK().Look([&](CDialog& d) {
    focus = AfxGetFocusWindow();
    field = GetDlgItem(d.m_hWnd, 105);
  });
  person.PressCancel();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(focus, field);
  EXPECT_EQ(person.Messages().size(), 1u);
}

// The frame covers (6, 113) to (75, 192), so the point lies inside it and the click would stop
// there if statics took the mouse.
TEST_F(WindowTest, ClickAtPointReachesTheDialogThroughAStaticFrame) {
  CTestDlg dlg;
  person.ClickAt(CPoint(20, 150)).ClickOn(102).PressCancel();
  dlg.DoModal();
  EXPECT_EQ(dlg.lastDown, CPoint(20, 150));   // the frame lets the mouse through
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"push"}));
}

// Two problems are expected: an answer with no box to take it, and a script that runs out while
// the dialog is open.
TEST_F(WindowTest, PersonLeavingADialogCancelsItAndMisplacedStepsAreReported) {
  CTestDlg dlg;
  person.Answer(IDYES);   // no message box is up: a script error
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(person.Problems().size(), 2u);
  ASSERT_EQ(person.Dialogs().size(), 1u);
  EXPECT_EQ(person.Dialogs()[0].nIDTemplate, 500u);
  EXPECT_EQ(person.Dialogs()[0].caption, CString(u"Test"));
}

TEST_F(WindowTest, MissingTemplateGivesMinusOne) {
  CDialog dlg(777);
  EXPECT_EQ(dlg.DoModal(), -1);
}

TEST(DrawingTest, PrefixRuleOfDrawText) {
  struct Case { const char* label; const char16_t* in; UINT format; const char16_t* shown; int underline; };
  const Case cases[] = {
      {"single prefix", u"&Add", 0, u"Add", 0},
      {"inner prefix", u"Fl&ag", 0, u"Flag", 2},
      {"doubled", u"A && B", 0, u"A & B", -1},
      {"no prefix flag", u"A&B", DT_NOPREFIX, u"A&B", -1},
      {"hidden underline", u"&Add", DT_HIDEPREFIX, u"Add", -1},
      {"trailing", u"AB&", 0, u"AB", -1},
  };
  for (const Case& c : cases) {
    // No case expects 99, so the call must set the index even when nothing is underlined.
    int u = 99;
    EXPECT_EQ(AfxApplyPrefix(c.in, c.format, &u), CString(c.shown)) << c.label;
    EXPECT_EQ(u, c.underline) << c.label;
  }
  CDC dc;
  CFont font;
  font.CreatePointFont(90, u"Tahoma");
  dc.SelectObject(&font);
  dc.SetTextColor(RGB(1, 2, 3));
  CRect r(1, 2, 30, 40);
  // The doubled prefix draws as one sign, and the recorded entry carries the colour and font set
  // on the context before the call.
  dc.DrawText(u"&&x", &r, DT_SINGLELINE);
  ASSERT_EQ(dc.Drawn().size(), 1u);
  EXPECT_EQ(dc.Drawn()[0].text, CString(u"&x"));
  EXPECT_EQ(dc.Drawn()[0].color, RGB(1, 2, 3));
  EXPECT_EQ(dc.Drawn()[0].font, &font);
  EXPECT_EQ(dc.Drawn()[0].rect, r);
}

}  // namespace
