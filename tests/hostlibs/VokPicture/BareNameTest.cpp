// A picture named by its bare file name (a library flag's preview) is
// shown from where the host looks such names up, never from the working
// folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "hostlibs/VokPicture/PictureNames.h"
#include "hostapi/VokPicture.h"
#include "platform/Window.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace {

TEST(BareNames, OnlyPlainFileNamesAreBare) {
  struct { const char* label; const char16_t* path; bool bare; } cases[] = {
      {"a file name", u"CHN.png", true},       {"no extension", u"CHN", true},
      {"empty", u"", false},                   {"a folder", u"Sub1\\CHN.png", false},
      {"a slash", u"Sub1/CHN.png", false},     {"a drive", u"C:CHN.png", false},
      {"dot", u".", false},                    {"dot dot", u"..", false},
  };
  for (auto& c : cases) EXPECT_EQ(vokpic::IsBareName(c.path), c.bare) << c.label;
}

class BareNamePreviewTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A picture of that name in the working folder, and another in the
    // folder the host names.
    WriteFileBytes(dir.File("here/JPN.png"), MakeTinyBmp(8, 8, 0x0000FF));
    WriteFileBytes(dir.File("library/Sub1/JPN.png"), MakeTinyBmp(8, 8, 0xFF0000));
    ASSERT_EQ(getcwd(previous, sizeof previous), previous);
    ASSERT_EQ(chdir(dir.File("here").c_str()), 0);
    preview.CreateEx(WC_STATIC, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 1009);
  }
  void TearDown() override {
    vokpic::SetBareNameLookup(nullptr);
    EXPECT_EQ(chdir(previous), 0);
  }
  // The colour of the preview's middle pixel as painted, 0xRRGGBB; -1 when
  // nothing was painted.
  long Shown() {
    const auto& drawn = preview.m_hWnd->drawing;
    if (drawn.empty() || drawn.back().kind != AFX_DRAWN::kPicture) return -1;
    const auto& d = drawn.back();
    size_t at = (size_t(d.size.cy / 2) * size_t(d.size.cx) + size_t(d.size.cx / 2)) * 4;
    return long(d.bits[at + 2]) << 16 | long(d.bits[at + 1]) << 8 | long(d.bits[at]);
  }

  TempDir dir;
  char previous[4096];
  CWnd preview;
};

TEST_F(BareNamePreviewTest, WithoutALookupABareNameShowsNothingEvenWhenTheWorkingFolderHasIt) {
  EXPECT_EQ(VokPictureFileFillWnd(&preview, u"JPN.png", 0), 0);
  EXPECT_EQ(Shown(), -1);
  // A path with a folder is shown as it is.
  EXPECT_EQ(VokPictureFileFillWnd(&preview, dir.WFile("here/JPN.png"), 0), 1);
  EXPECT_EQ(Shown(), 0x0000FF);
}

TEST_F(BareNamePreviewTest, TheHostsLookupFindsTheBareName) {
  const CString library = dir.WFile("library/Sub1/");
  vokpic::SetBareNameLookup([library](const CString& name) { return library + name; });
  EXPECT_EQ(VokPictureFileFillWnd(&preview, u"JPN.png", 0), 1);
  EXPECT_EQ(Shown(), 0xFF0000);
  // A name the lookup does not find blanks the preview.
  vokpic::SetBareNameLookup([](const CString&) { return CString(); });
  EXPECT_EQ(VokPictureFileFillWnd(&preview, u"JPN.png", 0), 0);
  EXPECT_EQ(Shown(), -1);
}

}  // namespace
