// The sample library that the build draws and ships with vokflag.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/FlagLibraryInstance.h"
#include "library/VokFlagLibrary.h"
#include "platform/FileSystem.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {
// The PNG's pixels as top-down RGB rows; empty when it cannot be read.
std::vector<unsigned char> ReadPng(const std::string& path, int& w, int& h) {
  BgraImage image;
  if (!ReadPng(path, image)) return {};
  std::vector<unsigned char> rgb;
  for (uint32_t p : image.pixels)   // the sample pictures are opaque
    rgb.insert(rgb.end(), {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p});
  w = image.width;
  h = image.height;
  return rgb;
}
}  // namespace

TEST(SampleLibrary, OpensWhole) {
  LibraryStateGuard guard;
  CVokFlagLibrary& lib = GetFlagLibrary();
  ASSERT_EQ(lib.Open(CString::FromUtf8(VOK_SAMPLE_LIBRARY)), 1);
  EXPECT_EQ(lib.IsModified(), 0) << "every picture is there: nothing was pruned";
  EXPECT_GE(lib.GetFlagCount(0), 8);
  EXPECT_GE(lib.GetFlagCount(1), 2);
  std::set<std::string> ids;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < lib.GetFlagCount(c); ++i) {
      CVokFlagIndexObj* e = lib.GetFlagAt(c, i);
      SCOPED_TRACE(e->FlagID.ToUtf8());
      EXPECT_TRUE(ids.insert(e->FlagID.ToUtf8()).second) << "identifiers are unique";
      EXPECT_LE(e->FlagID.GetLength(), 6);
      EXPECT_FALSE(e->EngName.IsEmpty());
      EXPECT_FALSE(e->ChnName.IsEmpty());
      EXPECT_EQ(e->Icon.GetSize(), CSize(48, 36));
      int w = 0, h = 0;
      EXPECT_FALSE(ReadPng(AfxOsPath(e->GetPicPath()), w, h).empty());
      EXPECT_GE(w, 200);
    }
  EXPECT_TRUE(ids.count("CHN"));
}

TEST(SampleLibrary, ChinaHasItsStarsWhereTheyBelong) {
  LibraryStateGuard guard;
  CVokFlagLibrary& lib = GetFlagLibrary();
  ASSERT_EQ(lib.Open(CString::FromUtf8(VOK_SAMPLE_LIBRARY)), 1);
  CVokFlagIndexObj* chn = lib.FindFlag(u"CHN");
  ASSERT_NE(chn, nullptr);
  EXPECT_EQ(chn->Category, 0);
  int w = 0, h = 0;
  auto rgb = ReadPng(AfxOsPath(chn->GetPicPath()), w, h);
  ASSERT_EQ(w * 2, h * 3);
  auto at = [&](double fx, double fy) {
    size_t i = (size_t(fy * h) * w + size_t(fx * w)) * 3;
    return std::vector<int>{int(rgb[i]), int(rgb[i + 1]), int(rgb[i + 2])};
  };
  // The large star's centre is a fifth of the way across the hoist half.
  auto star = at(5.0 / 30, 5.0 / 20);
  EXPECT_GT(star[0], 200);
  EXPECT_GT(star[1], 180);
  EXPECT_LT(star[2], 60);
  auto field = at(0.75, 0.75);
  EXPECT_GT(field[0], 200);
  EXPECT_LT(field[1], 60);
  // The icon's bottom right (memory row 0, last pixel) is the red field, BGR.
  const BYTE* p = chn->Icon.GetBits() + 47 * 3;
  EXPECT_LT(p[0], 60);
  EXPECT_LT(p[1], 60);
  EXPECT_GT(p[2], 200);
}
