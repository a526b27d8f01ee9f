// The window system with a screen attached: what the screen driver is told,
// and the input a person gives through a real screen (mouse, keyboard, close
// button) as it reaches the dialogs. A recording driver stands in for the
// display and plays the person's input inside each modal run.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/ScreenDriver.h"
#include "platform/ScreenInput.h"
#include "platform/ScreenPerson.h"
#include "platform/ScriptedPerson.h"
#include "tests/platform/TestDialogItems.h"

namespace {

// The numbers after the style are the client width and height in dialog units and the font's point
// size. The id 501 is what CScreenDlg passes to CDialog, and the item count follows the array, so
// adding a control needs no change here. It does change the window count and tab order that the
// tests expect.
const AFX_DIALOG_RESOURCE kDialogs[] = {
    {LANG_ID_ENGLISH_US, 501, u"Screen", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 160, 110, 9,
     u"Times New Roman", kTestDialogItems, sizeof(kTestDialogItems) / sizeof(kTestDialogItems[0])},
};
const AFX_RESOURCE_TABLE kTable = {nullptr, 0, kDialogs, 1, nullptr, 0, nullptr};
// Only the address is used: it gives the tests a non-null instance handle that no other object
// shares.
char g_instanceTag;
HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(&g_instanceTag); }

// The dialog under test. Its handlers append to a log in the order they run, so a test can compare
// the whole sequence of notifications and notice an extra one as well as a missing one.
class CScreenDlg : public CDialog {
public:
  explicit CScreenDlg(CWnd* parent = nullptr) : CDialog(501, parent) {}
  // Zero-based position among the radios of the group that starts at 100, not counting the push
  // button: 100 is 0, 101 is 1 and 103 is 2.
  int radio = 0;
  CString text;
  std::vector<std::string> log;
  // Stays at (-1, -1) until a press reaches the dialog itself rather than a control.
  CPoint lastDown{-1, -1};
  // Runs inside the button's handler, while this dialog is still modal, which lets a test open a
  // nested dialog from there.
  std::function<void(CScreenDlg&)> onPush;

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Radio(pDX, 100, radio);
    DDX_Text(pDX, 105, text);
    // Must directly follow the exchange of the same field, since a failed check refers to the
    // control exchanged last. It also gives the edit field its limit of six characters, on which
    // the typing test relies.
    DDV_MaxChars(pDX, text, 6);
  }
  void OnChange() { log.push_back("change"); }
  void OnClickB() { log.push_back("clickB"); }
  void OnPush() {
    log.push_back("push");
    if (onPush) onPush(*this);
  }
  void OnLButtonDown(UINT, CPoint p) { lastDown = p; }

  DECLARE_MESSAGE_MAP()
};

// Clicks on radios 100 and 103 have no entry, so they leave no trace in the log; a test that
// passes over them sees only "clickB" from 101.
BEGIN_MESSAGE_MAP(CScreenDlg, CDialog)
  ON_WM_LBUTTONDOWN()
  ON_EN_CHANGE(105, OnChange)
  ON_BN_CLICKED(101, OnClickB)
  ON_BN_CLICKED(102, OnPush)
END_MESSAGE_MAP()

// A display that records what it is told and, in each modal run, plays the
// next queued piece of the person's input.
class CRecordingScreen : public CScreenDriver {
public:
  std::vector<std::string> told;
  // One entry for each modal run, in the order the runs start, nested ones included.
  std::deque<std::function<void(HWND)>> runs;
  std::vector<std::string> problems;
  // Zero except in the test of dialog units, which sets its own value before the dialog is
  // created.
  CSize baseUnits{0, 0};
  CString fontAsked;
  int created = 0, destroyed = 0;

  void WindowCreated(HWND) override { ++created; }
  void WindowChanged(HWND h, UINT changes) override {
    static const std::pair<UINT, const char*> names[] = {
        {AFX_CHANGE_TEXT, "text"},       {AFX_CHANGE_CHECK, "check"},   {AFX_CHANGE_ENABLED, "enabled"},
        {AFX_CHANGE_SHOWN, "shown"},     {AFX_CHANGE_STYLE, "style"},   {AFX_CHANGE_RECT, "rect"},
        {AFX_CHANGE_REPAINT, "repaint"}, {AFX_CHANGE_DRAWN, "drawn"},   {AFX_CHANGE_FOCUS, "focus"},
        {AFX_CHANGE_SCROLL, "scroll"},   {AFX_CHANGE_SELECTION, "selection"}};
    // One call may carry several bits and then adds one entry for each, such as "check 101". The
    // dialog's own window has id 0, so "shown 0" speaks of the dialog.
    for (auto [bit, name] : names)
      if (changes & bit) told.push_back(std::string(name) + " " + std::to_string(h->nID));
  }
  void WindowDestroyed(HWND) override { ++destroyed; }
  void ModalStarted(HWND d, HWND owner) override {
    told.push_back("modal " + std::to_string(d->nID) + (owner ? " owned" : " alone"));
  }
  void ModalEnded(HWND, HWND) override { told.push_back("modal ended"); }
  void RunModalLoop(HWND d, bool (*running)(void*), void* context) override {
    // Recorded rather than asserted here; TearDown turns it into a failure. Returning at once
    // keeps a test that queued too little from hanging.
    if (runs.empty()) {
      problems.push_back("a modal run with no input");
      return;
    }
    // Taken off the queue before it is played, because the input may open a nested dialog that
    // enters this function again. That run must find the next piece at the front, not this one.
    auto input = std::move(runs.front());
    runs.pop_front();
    input(d);
    // Each piece has to end its own dialog, by a key, a button or the close box. Nothing further
    // would arrive to end it.
    if (running(context)) problems.push_back("the input left the dialog open");
  }
  int ShowMessage(const AFX_MESSAGE_REQUEST& r) override { return AfxSafeAnswer(r.style); }
  BOOL ChooseFile(AFX_FILE_REQUEST&) override { return FALSE; }
  CSize DialogBaseUnits(LPCWSTR face, int) override {
    fontAsked = face;
    return baseUnits;
  }
  size_t Count(const std::string& what) const { return static_cast<size_t>(std::count(told.begin(), told.end(), what)); }
};

class ScreenTest : public ::testing::Test {
protected:
  // The table is registered before its handle becomes the resource handle, and TearDown undoes the
  // steps in reverse. The driver is detached there while the screen member still exists.
  void SetUp() override {
    AfxRegisterResourceTable(TestInstance(), &kTable);
    AfxSetResourceHandle(TestInstance());
    AfxSetScreenDriver(&screen);
  }
  void TearDown() override {
    AfxSetScreenDriver(nullptr);
    AfxSetResourceHandle(nullptr);
    AfxRegisterResourceTable(TestInstance(), nullptr);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(screen.problems.empty()) << screen.problems.front();
  }
  // The centre of a control in the dialog's client coordinates.
  static CPoint Centre(HWND d, UINT id) { return GetDlgItem(d, id)->rect.CenterPoint(); }
  static void Click(HWND d, CPoint p) {
    AfxScreenMouseDown(d, p);
    AfxScreenMouseUp(d, p);
  }
  // Gives 0 when no window has the focus, and also when the dialog itself has it, as its id is 0.
  static UINT FocusId() { return AfxGetFocusWindow() ? AfxGetFocusWindow()->nID : 0; }

  // The order of these three members matters: the person holds a pointer to the screen and the
  // scope one to the person, so each is built after what it points to and destroyed before it.
  CRecordingScreen screen;
  CScreenPerson person{&screen};
  CPersonScope scope{&person};
};

TEST_F(ScreenTest, TheDriverIsToldOfEveryWindowChangeAndModalRun) {
  CScreenDlg dlg;
  screen.runs.push_back([](HWND d) {
    Click(d, Centre(d, 101));
    AfxScreenKeyDown(d, VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(screen.created, 11);          // the dialog and its ten controls
  EXPECT_EQ(screen.destroyed, screen.created);
  EXPECT_EQ(screen.Count("modal 0 alone"), 1u);
  EXPECT_EQ(screen.Count("modal ended"), 1u);
  EXPECT_EQ(screen.Count("shown 0"), 1u);  // the dialog shows once it is set up
  EXPECT_EQ(screen.Count("focus 105"), 2u);  // it took the focus first, then gave it to the radio
  EXPECT_EQ(screen.Count("focus 101"), 1u);
  EXPECT_GE(screen.Count("check 100"), 2u);  // checked by the first write, cleared by the click
  EXPECT_EQ(screen.Count("check 101"), 1u);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"clickB"}));
}

TEST_F(ScreenTest, DialogUnitsUseTheScreenFontsMetrics) {
  // With these units x scales by 7/4 and y by 16/8. The frame's left edge is 4 * 7 / 4 = 7 and its
  // top 60 * 16 / 8 = 120; its right edge, 50 units, is 87.5 and rounds to 88.
  screen.baseUnits = CSize(7, 16);
  CScreenDlg dlg;
  CRect frame, window;
  screen.runs.push_back([&](HWND d) {
    // Copied during the run, because the windows are destroyed by the time DoModal returns.
    frame = GetDlgItem(d, 106)->rect;
    window = d->rect;
    AfxScreenClose(d);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);   // the close button cancels
  EXPECT_EQ(screen.fontAsked, CString(u"Times New Roman"));
  // 4, 60, 46, 42 units with base units 7 x 16.
  EXPECT_EQ(frame, CRect(7, 120, 88, 204));
  // 160 x 110 units of client area inside the frame.
  EXPECT_EQ(window.Width() - 6, 280);
  EXPECT_EQ(window.Height() - 26, 220);
}

TEST_F(ScreenTest, TabWalksTheTabStopsInTemplateOrderBothWays) {
  CScreenDlg dlg;
  std::vector<UINT> seen;
  screen.runs.push_back([&](HWND d) {
    seen.push_back(FocusId());
    for (int i = 0; i < 4; ++i) {
      AfxScreenKeyDown(d, VK_TAB);
      seen.push_back(FocusId());
    }
    // The fourth Tab wrapped from Cancel to 105, so going back from there must wrap the other way,
    // to Cancel.
    AfxScreenKeyDown(d, VK_TAB, MK_SHIFT);
    seen.push_back(FocusId());
    // From a control outside the tab order, Tab goes on from its place.
    Click(d, Centre(d, 102));
    // 102 has no WS_TABSTOP but takes the focus when clicked. The next tab stop after it in the
    // template is 105, not the one after Cancel, where the focus was before.
    AfxScreenKeyDown(d, VK_TAB);
    seen.push_back(FocusId());
    AfxScreenKeyDown(d, VK_ESCAPE);
  });
  dlg.DoModal();
  EXPECT_EQ(seen, (std::vector<UINT>{105, 107, IDOK, IDCANCEL, 105, IDCANCEL, 105}));
}

TEST_F(ScreenTest, ArrowKeysMoveThroughTheRadioGroupCheckingTheRadio) {
  CScreenDlg dlg;
  std::vector<UINT> focus;
  screen.runs.push_back([&](HWND d) {
    Click(d, Centre(d, 100));
    // The group runs from 100 up to 104, which starts the next one with WS_GROUP. Down goes 100,
    // 101, 103 and wraps to 100; Up from there wraps back to 103.
    for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}) {
      AfxScreenKeyDown(d, vk);
      focus.push_back(FocusId());
    }
    AfxScreenKeyDown(d, VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The push button inside the group is passed over; the group wraps.
  EXPECT_EQ(focus, (std::vector<UINT>{101, 103, 100, 103}));
  // 103 is the third radio of its group. The log has one "clickB" because the keys reached 101
  // once.
  EXPECT_EQ(dlg.radio, 2);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"clickB"}));
}

TEST_F(ScreenTest, KeysEndTheDialogThroughItsButtons) {
  struct Case {
    const char* label;
    std::function<void(HWND)> keys;
    INT_PTR result;
  };
  const Case cases[] = {
      {"Enter in an edit field presses the default button", [](HWND d) { AfxScreenKeyDown(d, VK_RETURN); }, IDOK},
      {"Esc is Cancel", [](HWND d) { AfxScreenKeyDown(d, VK_ESCAPE); }, IDCANCEL},
      {"Enter on a focused push button presses that one",
       [](HWND d) {
         // The focus starts in 105, so three Tabs pass 107 and OK and stop on Cancel. Enter must
         // then press Cancel although OK is the default button.
         for (int i = 0; i < 3; ++i) AfxScreenKeyDown(d, VK_TAB);
         AfxScreenKeyDown(d, VK_RETURN);
       },
       IDCANCEL},
      {"Space pressed and let go presses the focused button",
       [](HWND d) {
         AfxScreenKeyDown(d, VK_TAB);
         AfxScreenKeyDown(d, VK_TAB);
         AfxScreenKeyDown(d, VK_SPACE);
         // The release makes the click; two Tabs from 105 have put the focus on OK.
         AfxScreenKeyUp(d, VK_SPACE);
       },
       IDOK},
      {"the close button is Cancel", [](HWND d) { AfxScreenClose(d); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    CScreenDlg dlg;
    // Each case gets a fresh dialog, so the focus starts in 105 again and the Tab counts hold.
    screen.runs.push_back(c.keys);
    EXPECT_EQ(dlg.DoModal(), c.result) << c.label;
  }
}

TEST_F(ScreenTest, TypingEditsTheFieldAndNotifiesOncePerChange) {
  CScreenDlg dlg;
  std::vector<CString> texts;
  screen.runs.push_back([&](HWND d) {
    HWND field = GetDlgItem(d, 105);
    auto type = [&](const char16_t* s) {
      for (; *s; ++s) AfxScreenChar(d, *s);
    };
    // No click is needed first, as the field has the focus when the dialog opens. The g and h are
    // refused and send no notification.
    type(u"abcdefgh");                 // the field takes six
    texts.push_back(field->text);
    AfxScreenKeyDown(d, VK_LEFT);
    AfxScreenKeyDown(d, VK_LEFT);
    // Two steps left put the caret between d and e, so this removes d and the X typed next takes
    // its place: "abcXef".
    AfxScreenKeyDown(d, VK_BACK);
    type(u"X");
    texts.push_back(field->text);
    AfxScreenKeyDown(d, VK_HOME);
    AfxScreenKeyDown(d, VK_DELETE);
    AfxScreenKeyDown(d, VK_BACK);      // nothing before the caret: no change
    texts.push_back(field->text);
    AfxScreenKeyDown(d, 'A', MK_CONTROL);
    // Replaces the whole selection in one edit, so it counts as one change, not a deletion and an
    // insertion.
    type(u"Z");
    texts.push_back(field->text);
    AfxScreenChar(d, u'\t');           // a control character is no text
    AfxScreenKeyDown(d, VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(texts, (std::vector<CString>{u"abcdef", u"abcXef", u"bcXef", u"Z"}));
  // Six accepted letters, then Backspace and X, then Delete, then Z: ten changes. The refused
  // letters, the idle Backspace and the tab character add none.
  EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "change"), 6 + 2 + 1 + 1);
  EXPECT_EQ(dlg.text, CString(u"Z"));
}

TEST_F(ScreenTest, ButtonsClickOnReleaseOverThemAndStaticsLetTheMouseThrough) {
  CScreenDlg dlg;
  screen.runs.push_back([&](HWND d) {
    AfxScreenMouseDown(d, Centre(d, 102));
    AfxScreenMouseUp(d, CPoint(2, 300));        // let go elsewhere: no click
    Click(d, Centre(d, 102));
    Click(d, CPoint(20, 150));                  // through the frame to the dialog
    AfxScreenMouseDown(d, CPoint(30, 160), true);  // a double click is no press
    AfxScreenMouseUp(d, CPoint(30, 160));
    AfxScreenKeyDown(d, VK_ESCAPE);
  });
  dlg.DoModal();
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"push"}));
  // Still the single press: the double click at (30, 160) must not have overwritten it.
  EXPECT_EQ(dlg.lastDown, CPoint(20, 150));
}

TEST_F(ScreenTest, AScriptWorksADialogExactlyAsThePersonAtTheScreenDoes) {
  struct Outcome {
    std::vector<std::string> log;
    UINT focus = 0;
    int radio = -1;
    CString text;
  };
  // The same clicks and typing, once by a script and once as a screen's
  // mouse and keys: what the dialog sees must not differ.
  Outcome scripted, screened;
  {
    CScriptedPerson script;
    // Replaces the fixture's person for this block only. When it ends, the second half is again
    // worked through the screen.
    CPersonScope inner(&script);
    CScreenDlg dlg;
    // The steps are queued now and played once DoModal runs. Look stands before PressOK so that it
    // reads the focus while the dialog is still open.
    script.Click(101).Type(105, u"hello").Click(102).Look([&](CDialog&) { scripted.focus = FocusId(); }).PressOK();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(script.Problems().empty()) << script.Problems().front();
    // The right side is built before it is assigned, so the focus that Look stored is carried
    // over.
    scripted = {dlg.log, scripted.focus, dlg.radio, dlg.text};
  }
  {
    CScreenDlg dlg;
    screen.runs.push_back([&](HWND d) {
      Click(d, Centre(d, 101));
      Click(d, Centre(d, 105));
      // The field is still empty, so selecting all removes nothing and the five letters give
      // exactly five changes.
      AfxScreenKeyDown(d, 'A', MK_CONTROL);
      for (const char16_t* c = u"hello"; *c; ++c) AfxScreenChar(d, *c);
      Click(d, Centre(d, 102));
      // Read before OK is clicked, since that click would move the focus and end the dialog.
      screened.focus = FocusId();
      Click(d, Centre(d, IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    screened = {dlg.log, screened.focus, dlg.radio, dlg.text};
  }
  EXPECT_EQ(scripted.log, (std::vector<std::string>{"clickB", "change", "change", "change", "change", "change", "push"}));
  EXPECT_EQ(scripted.log, screened.log);
  EXPECT_EQ(scripted.focus, 102u);   // a clicked button takes the focus
  EXPECT_EQ(scripted.focus, screened.focus);
  // Both runs are checked against fixed values as well as each other, so the same mistake in both
  // would still show. 101 is the second radio, hence 1.
  EXPECT_EQ(scripted.radio, 1);
  EXPECT_EQ(scripted.radio, screened.radio);
  EXPECT_EQ(scripted.text, CString(u"hello"));
  EXPECT_EQ(scripted.text, screened.text);
}

TEST_F(ScreenTest, TheOwnerIsDisabledWhileANestedDialogRunsAndTakesNoInput) {
  CScreenDlg outer;
  bool ownerDisabled = false, ownerStillRunning = false, enabledAfter = false;
  // Called from within the first run's click on 102. The inner DoModal plays the second queued run
  // to its end before that click returns, and only then is the owner's style read.
  outer.onPush = [&](CScreenDlg& o) {
    CScreenDlg inner(&o);
    inner.DoModal();
    enabledAfter = !(o.m_hWnd->style & WS_DISABLED);
  };
  screen.runs.push_back([&](HWND d) {
    Click(d, Centre(d, 102));
    // Reached after the nested dialog has closed, so the owner is enabled again and this Esc ends
    // it.
    AfxScreenKeyDown(d, VK_ESCAPE);
  });
  screen.runs.push_back([&](HWND d) {
    HWND owner = AfxTopLevelOf(outer.m_hWnd);
    ownerDisabled = (owner->style & WS_DISABLED) != 0;
    AfxScreenKeyDown(owner, VK_ESCAPE);   // dropped: the owner is disabled
    AfxScreenClose(owner);
    // Sampled before the inner dialog closes: had the key or the close request got through, the
    // outer dialog would already have stopped running.
    ownerStillRunning = outer.IsRunning() != FALSE;
    AfxScreenKeyDown(d, VK_ESCAPE);
  });
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(ownerStillRunning);
  EXPECT_TRUE(enabledAfter);
  // Only the inner dialog has an owner; the outer one is recorded as "alone". Both report their
  // end.
  EXPECT_EQ(screen.Count("modal 0 owned"), 1u);
  EXPECT_EQ(screen.Count("modal ended"), 2u);
}

}  // namespace
