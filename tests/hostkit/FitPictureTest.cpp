// Fitting a picture into its box, and reading a picture file's own size.
#include "hostkit/FitPicture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace {

// Checks fitting from three sides: the rectangle arithmetic, the names a fit is chosen by, and the
// picture size read from a file. The first two are plain tables of input and result. The last
// rewrites one file on disk between reads, so its steps depend on their order.
TEST(FitPicture, ContainRoundsTheFreeSideAndCentres) {
  struct Row {
    const char* label;
    CRect box;
    CSize picture;
    CRect expected;
  } const rows[] = {
      {"3:2 into 16:9 is as tall as the box", CRect(96, 54, 672, 378), CSize(900, 600), CRect(141, 54, 627, 378)},
      {"wide box, half a pixel rounds up", CRect(0, 0, 30, 10), CSize(10, 8), CRect(8, 0, 21, 10)},
      {"tall box", CRect(0, 0, 10, 30), CSize(10, 8), CRect(0, 11, 10, 19)},
      {"same shape fills the box", CRect(-4, -6, 16, 10), CSize(5, 4), CRect(-4, -6, 16, 10)},
      {"a sliver keeps one pixel", CRect(0, 0, 100, 100), CSize(10000, 1), CRect(0, 49, 100, 50)},
      {"empty box stays", CRect(5, 5, 5, 9), CSize(3, 2), CRect(5, 5, 5, 9)},
      {"no picture size keeps the box", CRect(0, 0, 9, 9), CSize(0, 4), CRect(0, 0, 9, 9)},
      {"huge picture sizes do not overflow", CRect(0, 0, 16384, 9216), CSize(2000000000, 1000000000),
       CRect(0, 512, 16384, 8704)},
  };
  // Half a pixel, traced: a 10 x 8 picture in a 30 x 10 box takes the full height, and its width
  // 12.5 becomes 13. Of the 17 columns left over, 8 go to the left, giving 8 to 21. The sliver's
  // height of 0.01 is raised to 1, and 99 spare rows put it at 49.
  for (const Row& r : rows) {
    const CRect got = ContainRect(r.box, r.picture);
    EXPECT_EQ(got.left, r.expected.left) << r.label;
    EXPECT_EQ(got.top, r.expected.top) << r.label;
    EXPECT_EQ(got.right, r.expected.right) << r.label;
    EXPECT_EQ(got.bottom, r.expected.bottom) << r.label;
  }
}

TEST(FitPicture, NamesInAnyCase) {
  EXPECT_EQ(PictureFitFromName("contain"), PictureFit::Contain);
  EXPECT_EQ(PictureFitFromName("Stretch"), PictureFit::Stretch);
  // Only the whole word counts: one letter too many or too few gives no value, not a nearest
  // match.
  for (const char* bad : {"", "cover", "contains", "stretc"}) EXPECT_FALSE(PictureFitFromName(bad)) << bad;
  EXPECT_FALSE(PictureFitFromName(nullptr));
}

// A file replaced by one of another size is read again.
TEST(FitPicture, PictureSizeFollowsTheFile) {
  TempDir dir;
  const std::string path = dir.File("flag.bmp");
  auto write = [&](int w, int h) {
    std::vector<unsigned char> bmp = MakeTinyBmp(w, h, 0x123456);
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the next size is read.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
  };
  write(6, 4);
  auto size = PictureSizeOf(CString::FromUtf8(path));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->cx, 6);
  EXPECT_EQ(size->cy, 4);
  // Same path, other size: an answer remembered by path alone would still say 6 x 4 here.
  write(3, 9);
  size = PictureSizeOf(CString::FromUtf8(path));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->cx, 3);
  EXPECT_EQ(size->cy, 9);
  // From here on each path has no picture to measure: a missing file, a directory, text under a
  // .bmp name and an empty path. Each gives an empty result, not a size of zero.
  EXPECT_FALSE(PictureSizeOf(CString::FromUtf8(dir.File("none.bmp"))));
  EXPECT_FALSE(PictureSizeOf(CString::FromUtf8(dir.Path())));
  std::ofstream(dir.File("text.bmp")) << "not a picture";
  EXPECT_FALSE(PictureSizeOf(CString::FromUtf8(dir.File("text.bmp"))));
  EXPECT_FALSE(PictureSizeOf(CString()));
}

}  // namespace
