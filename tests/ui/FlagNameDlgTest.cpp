// The flag name dialog, worked through a scripted person.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ScriptedPerson.h"
#include "tests/support/LibraryTestAccess.h"
#include "ui/ModuleResources.h"
#include "ui/VokFlagNameDlg.h"

namespace {

// Each test queues typing and button presses on a scripted person, opens the dialog through Run,
// then checks the result code, the entry and the messages. The script must be queued before Run,
// because DoModal does not return until the dialog has closed. The dialog edits the caller's entry
// through a pointer, so what it stored can be read from that same object afterwards. The tests
// that look for duplicates also fill the shared library first, since a typed identifier is
// compared with the entries held there.
class FlagNameDlgTest : public ::testing::Test {
protected:
  void SetUp() override { VokFlagLibraryTestAccess::SetOpen(TRUE, u"lib"); }
  // Mode 0 names a new entry and mode 1 renames an existing one, which the duplicate check must
  // then leave out of its comparison.
  INT_PTR Run(CVokFlagIndexObj* entry, int mode) {
    CVokFlagNameDlg dlg(entry, mode, nullptr);
    return dlg.DoModal();
  }
  std::vector<UINT> MessageIds() const {
    std::vector<UINT> ids;
    for (auto& m : person.Messages()) ids.push_back(m.stringId);
    return ids;
  }
  LibraryStateGuard guard;
  CScriptedPerson person;
  // It holds the address of person, so it has to be declared after it; members are destroyed in
  // reverse order, and the scope is gone before the person is.
  CPersonScope scope{&person};
};

TEST_F(FlagNameDlgTest, IdentifierIsTrimmedAndNamesAreStoredAsTyped) {
  CVokFlagIndexObj entry;
  entry.PicFile = u"a.png";
  entry.Category = 1;
  // Only the identifier loses its outer blanks: " chn " is stored as "chn", while the Chinese name
  // keeps both of its blanks and an empty English name is accepted.
  person.Type(IDC_NAME_ID, u" chn ").Type(IDC_NAME_CHINESE, u" 中国 ").Type(IDC_NAME_ENGLISH, u"").PressOK();
  EXPECT_EQ(Run(&entry, 0), IDOK);
  EXPECT_EQ(entry.FlagID, CString(u"chn"));
  EXPECT_EQ(entry.ChnName, CString(u" 中国 "));
  EXPECT_EQ(entry.EngName, CString(u""));
  EXPECT_EQ(entry.PicFile, CString(u"a.png"));   // passes through unchanged
  EXPECT_EQ(entry.Category, 1);
  EXPECT_TRUE(person.Messages().empty());
  EXPECT_TRUE(person.Problems().empty());
}

TEST_F(FlagNameDlgTest, EmptyIdentifierIsRefusedAndCancelLeavesTheEntryAlone) {
  CVokFlagIndexObj entry;
  entry.FlagID = u"OLD";
  entry.ChnName = u"旧";
  // Three blanks trim to nothing, so they are refused just like the empty text of the next step. A
  // refused OK leaves the dialog open, which lets both attempts and the final Cancel run in one
  // call.
  person.Type(IDC_NAME_ID, u"   ").Type(IDC_NAME_CHINESE, u"新").PressOK();
  person.Type(IDC_NAME_ID, u"").PressOK().PressCancel();
  EXPECT_EQ(Run(&entry, 1), IDCANCEL);
  EXPECT_EQ(MessageIds(), (std::vector<UINT>{IDS_FLAG_ID_EMPTY, IDS_FLAG_ID_EMPTY}));
  EXPECT_EQ(person.Messages()[0].text, CString(u"Flag ID Can Not Be Empty!"));
  EXPECT_EQ(entry.FlagID, CString(u"OLD"));
  EXPECT_EQ(entry.ChnName, CString(u"旧"));
  EXPECT_TRUE(person.Problems().empty());
}

TEST_F(FlagNameDlgTest, DuplicateIdentifiersAcrossAllCategoriesIgnoringCase) {
  struct Case { const char* label; const char16_t* typed; int mode; bool twin; int result; };
  const Case cases[] = {
      {"new entry, other case, other category", u"chn", 0, false, IDCANCEL},
      {"new entry, category 5", u"org5", 0, false, IDCANCEL},
      {"rename to own identifier in other case", u"usa", 1, false, IDOK},
      {"rename while a twin carries it", u"USA", 1, true, IDCANCEL},
      {"new unique identifier", u"FRA", 0, false, IDOK},
  };
  for (const Case& c : cases) {
    // Each case starts from a rebuilt library, because an accepted rename changes the entry it
    // works on: after the third case it carries "usa" instead of "USA".
    VokFlagLibraryTestAccess::Clear();
    VokFlagLibraryTestAccess::SetOpen(TRUE, u"lib");
    VokFlagLibraryTestAccess::Add(1, u"CHN", u"chn.png");
    VokFlagLibraryTestAccess::Add(5, u"ORG5", u"o.png");
    CVokFlagIndexObj* own = VokFlagLibraryTestAccess::Add(0, u"USA", u"usa.png");
    if (c.twin) VokFlagLibraryTestAccess::Add(2, u"usa", u"usa2.png");
    CVokFlagIndexObj fresh;
    // A rename works on the very object the library holds, whereas a new entry is still outside
    // it.
    CVokFlagIndexObj* target = c.mode == 1 ? own : &fresh;
    person.Reset();
    person.Type(IDC_NAME_ID, c.typed).PressOK();
    // A refused OK leaves the dialog waiting, so only the refused cases need a Cancel to end it.
    if (c.result == IDCANCEL) person.PressCancel();
    EXPECT_EQ(Run(target, c.mode), c.result) << c.label;
    if (c.result == IDOK) {
      EXPECT_TRUE(person.Messages().empty()) << c.label;
      // Case is ignored for comparing only; the identifier is stored in the letters that were
      // typed.
      EXPECT_EQ(target->FlagID, CString(c.typed)) << c.label;
    } else {
      EXPECT_EQ(MessageIds(), (std::vector<UINT>{IDS_FLAG_ID_EXISTS})) << c.label;
    }
    EXPECT_TRUE(person.Problems().empty()) << c.label;
  }
}

TEST_F(FlagNameDlgTest, LongIdentifierIsReportedTwiceAndReachesTheEntryWithItsOldNames) {
  // Seven characters, one over the limit of six, put into the library directly and so past the
  // dialog's own limit.
  CVokFlagIndexObj* entry = VokFlagLibraryTestAccess::Add(0, u"LONGID1", u"l.png");
  entry->ChnName = u"旧";
  CString shownLimit;
  // The limit has to be read while the dialog is up, as its controls do not outlast DoModal.
  person.Look([&](CDialog& d) { shownLimit = CString::FromUtf8(std::to_string(d.GetDlgItem(IDC_NAME_ID)->m_hWnd->textLimit)); });
  person.Type(IDC_NAME_CHINESE, u"新").PressOK().PressCancel();
  EXPECT_EQ(Run(entry, 1), IDCANCEL);
  EXPECT_EQ(shownLimit, CString(u"6"));
  ASSERT_EQ(person.Messages().size(), 2u);
  EXPECT_EQ(person.Messages()[0].text, CString(u"Please enter no more than 6 characters."));
  EXPECT_EQ(person.Messages()[1].text, CString(u"Please enter no more than 6 characters."));
  // The refused read stopped before the names, yet the entry was assigned.
  EXPECT_EQ(entry->FlagID, CString(u"LONGID1"));
  EXPECT_EQ(entry->ChnName, CString(u"旧"));
}

TEST_F(FlagNameDlgTest, TemplateShowsSkinnedCaptionsInEachLanguage) {
  struct Case { const char* label; const char* lang; const char16_t* caption; const char16_t* ok; const char16_t* idLabel; };
  const Case cases[] = {
      {"English", "1033", u"Flag Name", u"OK", u"Flag ID:"},
      {"Traditional", "1028", u"旗幟名稱", u"確認", u"旗幟標識:"},
      {"Simplified", "2052", u"旗帜名称", u"确认", u"旗帜标识:"},
  };
  for (const Case& c : cases) {
    // The language must be set before Run, since the dialog takes its texts from it; the last
    // argument replaces the value left by the previous case.
    setenv("VOK_LANGUAGE", c.lang, 1);
    CVokFlagIndexObj entry;
    person.Reset();
    person.PressCancel();
    Run(&entry, 0);
    ASSERT_EQ(person.Dialogs().size(), 1u) << c.label;
    const AFX_DIALOG_SHOWN& shown = person.Dialogs()[0];
    EXPECT_EQ(shown.nIDTemplate, 130u);
    EXPECT_EQ(shown.caption, CString(c.caption)) << c.label;
    ASSERT_EQ(shown.controls.size(), 8u) << c.label;
    EXPECT_EQ(shown.controls[0].second, CString(c.idLabel)) << c.label;
    EXPECT_EQ(shown.controls[6], std::make_pair(UINT(IDOK), CString(c.ok))) << c.label;
  }
  // The environment belongs to the whole process, so English is put back for the tests that
  // follow.
  setenv("VOK_LANGUAGE", "1033", 1);
}

}  // namespace
