// Relative paths from files written elsewhere, followed only inside.
#include "platform/RelativePath.h"

#include <gtest/gtest.h>

// Sub1 is the base folder and its parent is the root. From there ..\Sub2\EU.png drops Sub1 and
// yields Sub2\EU.png. Climbing above the root is refused at once, even if later components seem to
// lead back.
TEST(RelativePath, JoinsInsideTheRootAndRefusesWhatLeavesIt) {
  struct Case { const char* label; const char16_t* relative; const char16_t* joined; };
  const Case cases[] = {
      {"a plain name", u"CHN.png", u"Sub1\\CHN.png"},
      {"a subfolder", u"x\\y.png", u"Sub1\\x\\y.png"},
      {"forward slashes", u"x/y.png", u"Sub1\\x\\y.png"},
      {"another folder through ..", u"..\\Sub2\\EU.png", u"Sub2\\EU.png"},
      {"empty components and . stay", u"\\\\.\\x\\\\y.png", u"Sub1\\x\\y.png"},
      {"down and up again", u"x\\..\\y.png", u"Sub1\\y.png"},
      {"a file of the root", u"..\\INDEX.FLG", nullptr},
      {"the base folder itself", u"", nullptr},
      {"the root itself", u"..", nullptr},
      {"above the root", u"..\\..\\etc\\passwd", nullptr},
      {"above the root and back", u"..\\..\\Root\\Sub1\\x.png", nullptr},
      {"a drive", u"C:\\x.png", nullptr},
      {"a stream", u"x.png:hidden", nullptr},
  };
  for (const Case& c : cases) {
    // The leftover text shows that a refusal clears the output.
    CString joined = u"left over";
    EXPECT_EQ(AfxJoinInside(u"Sub1", c.relative, joined), c.joined != nullptr) << c.label;
    EXPECT_EQ(joined, CString(c.joined ? c.joined : u"")) << c.label;
  }
  CString joined;
  // The explicit length keeps what follows the NUL; the bare literal would stop at x, a plain
  // name.
  EXPECT_FALSE(AfxJoinInside(u"Sub1", CString(u"x\0\\..\\..\\..\\y", 12), joined)) << "a NUL cuts the OS's path";
}
