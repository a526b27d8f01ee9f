/*
 * Checks that a message box takes its text from a registered string table and returns the scripted
 * button, and that a version number passes through conversion unchanged.
 */
#include "hostapi/VokModuleRC.h"

#include <gtest/gtest.h>

#include "platform/ScriptedPerson.h"
#include "platform/Resources.h"

namespace {
const AFX_STRING_RESOURCE kStrings[] = {{LANG_ID_ENGLISH_US, 5, u"Invalid Flag!"}};
const AFX_RESOURCE_TABLE kTable = {kStrings, 1, nullptr, 0, nullptr, 0, nullptr};
// A made-up handle that only has to be the same when registering and looking up.
HINSTANCE Instance() { return reinterpret_cast<HINSTANCE>(0x5000); }
}  // namespace

TEST(VokModuleRC, MessageBoxShowsTheStringAndGivesTheButton) {
  AfxRegisterResourceTable(Instance(), &kTable);
  CScriptedPerson person;
  CPersonScope scope(&person);
  person.QueueAnswer(IDNO);
  EXPECT_EQ(CVokModuleRC::MessageBoxW(Instance(), 5, MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].stringId, 5u);
  EXPECT_EQ(person.Messages()[0].text, CString(u"Invalid Flag!"));
  // MB_YESNO is 4 and MB_ICONQUESTION is 32.
  EXPECT_EQ(person.Messages()[0].style, 36u);
  // Without a scripted answer the safe button comes back, and it shows.
  EXPECT_EQ(CVokModuleRC::MessageBoxW(Instance(), 5, MB_OK), IDOK);
  EXPECT_EQ(person.UnansweredCount(), 1);
  // A missing string still shows a box that names it.
  CVokModuleRC::MessageBoxW(Instance(), 99, MB_OK);
  EXPECT_NE(person.Messages().back().text.Find(u"99"), -1);
  // Takes the table out again, as the registration is not tied to this test's objects.
  AfxRegisterResourceTable(Instance(), nullptr);
}

TEST(VokModuleRC, VersionConvertAcceptsAnyVersion) {
  int out = -1;
  EXPECT_EQ(VokVersionConvert(5, 0, out, u"CVokFlagObj"), 1);
  EXPECT_EQ(out, 5);
}
