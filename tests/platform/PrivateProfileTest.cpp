/*
 * Checks running a function while profile reads are redirected to a temporary Windows folder that
 * holds one chosen value. During the call both the profile reader and AfxGetWindowsFolder see that
 * folder; afterwards the former one is back and the temporary one deleted, even if the function
 * throws. A value that would not read back unchanged is refused with an error text, and the
 * function is not run.
 */
#include "platform/PrivateProfile.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Profile.h"
#include "tests/support/TempDir.h"

namespace {
CString ReadFlag() {
  WCHAR value[260];
  // The bare file name matters: it is looked up in the Windows folder, so this read follows the
  // redirection.
  GetPrivateProfileStringW(u"DATA_PATH", u"Flag", u"ERROR", value, 260, u"VokClient.ini");
  return value;
}
}  // namespace

TEST(PrivateProfile, TheCallSeesTheValueAndNothingStaysBehind) {
  const CString before = AfxGetWindowsFolder();
  const CString folder = u"  /libraries/中国 flags  ";  // spaces at both ends survive the quotes
  CString seen, windowsFolder;
  std::string error;
  ASSERT_TRUE(AfxRunWithPrivateProfile(u"VokClient.ini", u"DATA_PATH", u"Flag", folder, [&] {
    seen = ReadFlag();
    // Noted while the redirection is in force, since the path is needed later to check that the
    // folder is gone.
    windowsFolder = AfxGetWindowsFolder();
  }, error)) << error;
  EXPECT_EQ(seen, folder);
  EXPECT_NE(windowsFolder, before);
  EXPECT_FALSE(PathExists(windowsFolder.ToUtf8()));  // the private folder is gone
  EXPECT_EQ(AfxGetWindowsFolder(), before);
}

// A call that throws (memory running out inside the module) must not leave
// the whole process reading the private configuration from then on.
TEST(PrivateProfile, ACallThatThrowsLeavesNothingBehind) {
  const CString before = AfxGetWindowsFolder();
  CString windowsFolder;
  std::string error;
  // The function's own exception must come through to the caller, after the cleanup.
  EXPECT_THROW(AfxRunWithPrivateProfile(u"VokClient.ini", u"DATA_PATH", u"Flag", u"/libraries/flags", [&] {
    windowsFolder = AfxGetWindowsFolder();
    throw std::runtime_error("out of memory");
  }, error), std::runtime_error);
  EXPECT_EQ(AfxGetWindowsFolder(), before);
  EXPECT_NE(windowsFolder, before);
  EXPECT_FALSE(PathExists(windowsFolder.ToUtf8()));
}

TEST(PrivateProfile, ValuesTheReaderWouldChangeAreRefused) {
  // A buffer of 260 holds 259 characters and the terminator, so 260 are refused and 259, tried
  // last, are accepted. A line break would end the value early: the second case would read back as
  // /a.
  struct { const char* label; CString value; } cases[] = {
      {"longer than the buffer", CString(u'x', 260)},
      {"line feed", u"/a\n/b"},
      {"carriage return", u"/a\r"},
  };
  for (auto& c : cases) {
    bool called = false;
    std::string error;
    EXPECT_FALSE(AfxRunWithPrivateProfile(u"VokClient.ini", u"DATA_PATH", u"Flag", c.value, [&] { called = true; }, error))
        << c.label;
    EXPECT_FALSE(called) << c.label;
    EXPECT_FALSE(error.empty()) << c.label;
  }
  std::string error;
  EXPECT_TRUE(AfxRunWithPrivateProfile(u"VokClient.ini", u"DATA_PATH", u"Flag", CString(u'x', 259), [] {}, error));
}
