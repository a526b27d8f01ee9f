// Frames of non-square pixels (anamorphic SD): the contain fit keeps the
// picture's displayed shape, the stretch fit fills the box as on square
// pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hostkit/FitPicture.h"
#include "hostkit/FlagSession.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {

using vokhostkit::BoxUnit;
using vokhostkit::FlagSession;
using vokhostkit::HostFrame;

constexpr double kPal43 = 16.0 / 15.0, kPal169 = 64.0 / 45.0;

// How far the rectangle's displayed shape (its width times the pixel
// aspect, over its height) is from the picture's, in frame pixels of width.
double ShapeError(const CRect& r, CSize picture, double par) {
  const double shownWidth = double(picture.cx) / double(picture.cy) * double(r.Height());
  return std::fabs(double(r.Width()) * par - shownWidth) / par;
}

TEST(NonSquarePixels, ContainKeepsTheDisplayedShape) {
  struct Row {
    const char* label;
    CRect box;
    CSize picture;
    double par;
    CRect expected;
  } const rows[] = {
      // 720x576 at 16/15 shows as 768x576: a 3:2 flag is as wide as the box.
      {"3:2 on 4:3 PAL, whole frame", CRect(0, 0, 720, 576), CSize(900, 600), kPal43, CRect(0, 32, 720, 544)},
      // At 64/45 it shows as 1024x576: as tall as the box, 864 shown = 607.5 pixels.
      {"3:2 on 16:9 PAL, whole frame", CRect(0, 0, 720, 576), CSize(900, 600), kPal169, CRect(56, 0, 664, 576)},
      {"4:3 on 16:9 PAL fills the height", CRect(0, 0, 720, 576), CSize(640, 480), kPal169, CRect(90, 0, 630, 576)},
      {"1:1 in a box off the origin", CRect(-33, 17, 367, 217), CSize(50, 50), kPal43, CRect(73, 17, 261, 217)},
      {"tall picture on wide pixels", CRect(0, 0, 300, 100), CSize(1, 9), kPal169, CRect(146, 0, 154, 100)},
      {"square pixels as before", CRect(96, 54, 672, 378), CSize(900, 600), 1.0, CRect(141, 54, 627, 378)},
      {"a pixel aspect of 0 counts as square", CRect(96, 54, 672, 378), CSize(900, 600), 0.0, CRect(141, 54, 627, 378)},
      {"not a number counts as square", CRect(96, 54, 672, 378), CSize(900, 600), std::nan(""),
       CRect(141, 54, 627, 378)},
      {"an absurd aspect keeps a pixel", CRect(0, 0, 100, 100), CSize(3, 2), 1e300, CRect(49, 0, 50, 100)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const CRect got = ContainRect(r.box, r.picture, r.par);
    EXPECT_EQ(got.left, r.expected.left);
    EXPECT_EQ(got.top, r.expected.top);
    EXPECT_EQ(got.right, r.expected.right);
    EXPECT_EQ(got.bottom, r.expected.bottom);
    if (std::isfinite(r.par) && r.par > 0 && r.par < 100) {
      EXPECT_LE(ShapeError(got, r.picture, r.par), 1.0) << "the displayed shape within one pixel";
      EXPECT_TRUE(got.Width() == r.box.Width() || got.Height() == r.box.Height()) << "as large as the box allows";
    }
  }
}

// Through the session, as an adapter paints: an opaque 3:2 flag on a frame
// of 16/15 and 64/45 pixels covers a rectangle of its displayed shape;
// stretched, it paints the bytes it paints on square pixels.
TEST(NonSquarePixels, PaintedFlagsKeepTheirShapeAndStretchIsUnchanged) {
  TempDir dir;
  BgraImage pic;
  pic.width = 30;
  pic.height = 20;
  pic.pixels.assign(600, 0xFFC02040u);
  const std::string path = dir.File("flag.png");
  ASSERT_TRUE(WritePng(path, pic));
  constexpr int kW = 180, kH = 144;

  auto paint = [&](const char* fit, double par) {
    FlagSession s(BoxUnit::Pixels, nullptr);
    s.SetText("picture", path.c_str());
    s.SetText("fit", fit);
    std::vector<uint32_t> pixels(size_t(kW) * kH, 0);
    HostFrame frame{reinterpret_cast<uint8_t*>(pixels.data()), kW, kH, kW * 4, vokhostkit::PixelOrder::BGRA};
    frame.pixelAspect = par;
    EXPECT_TRUE(s.Paint(0, nullptr, frame).painted);
    return pixels;
  };
  for (double par : {kPal43, kPal169}) {
    SCOPED_TRACE(par);
    const std::vector<uint32_t> got = paint("contain", par);
    CRect covered(kW, kH, 0, 0);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (got[size_t(y) * kW + x] == 0xFFC02040u) {
          covered.left = std::min(covered.left, LONG(x)), covered.right = std::max(covered.right, LONG(x + 1));
          covered.top = std::min(covered.top, LONG(y)), covered.bottom = std::max(covered.bottom, LONG(y + 1));
        }
    ASSERT_GT(covered.Width(), 0);
    EXPECT_LE(ShapeError(covered, CSize(3, 2), par), 1.0)
        << covered.left << "," << covered.top << "," << covered.right << "," << covered.bottom;
    EXPECT_EQ(paint("stretch", par), paint("stretch", 1.0)) << "stretch fills the box whatever the pixels";
  }
}

}  // namespace
