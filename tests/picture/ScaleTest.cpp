// The scaler: exact centring, identity, premultiplied edges, one-pixel
// sides and large factors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hostlibs/VokPicture/PictureImage.h"

namespace {

using vokpic::ScalePixels;

uint32_t Grey(int v, int a = 255) { return uint32_t(a) << 24 | uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v); }
int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
int Alpha(uint32_t p) { return int(p >> 24); }

std::vector<uint32_t> Scale(const std::vector<uint32_t>& src, int sw, int sh, int dw, int dh, bool opaque) {
  std::vector<uint32_t> dst(size_t(dw) * size_t(dh), 0xDEADBEEF);
  ScalePixels(src.data(), sw, sh, dst.data(), dw, dh, opaque);
  return dst;
}

TEST(Scale, SameSizeIsABitExactCopy) {
  std::vector<uint32_t> src;
  for (uint32_t i = 0; i < 35; ++i) src.push_back(i * 0x01030507u + (i % 3 ? 0x00000000u : 0x80000000u));
  EXPECT_EQ(src, Scale(src, 7, 5, 7, 5, false));
}

TEST(Scale, ARampStaysCentredBothWays) {
  // Eight columns of a linear ramp 0, 32, ..., 224: halving averages pairs
  // (16, 80, 144, 208); doubling puts output centres a quarter pixel either
  // side of source centres, and the outermost half pixels hold the edge.
  std::vector<uint32_t> ramp;
  for (int x = 0; x < 8; ++x) ramp.push_back(Grey(32 * x));
  const std::vector<uint32_t> half = Scale(ramp, 8, 1, 4, 1, true);
  EXPECT_EQ((std::vector<uint32_t>{Grey(16), Grey(80), Grey(144), Grey(208)}), half);
  const std::vector<uint32_t> twice = Scale(ramp, 8, 1, 16, 1, true);
  EXPECT_EQ(Grey(0), twice[0]);
  for (int i = 1; i < 15; ++i) EXPECT_EQ(Grey(16 * i - 8), twice[size_t(i)]) << i;
  EXPECT_EQ(Grey(224), twice[15]);
  // The same along the other axis.
  const std::vector<uint32_t> column = Scale(ramp, 1, 8, 1, 4, true);
  EXPECT_EQ(half, column);
}

TEST(Scale, OddFactorsAverageTheCoveredArea) {
  // 3 -> 2: each output covers one and a half source pixels.
  const std::vector<uint32_t> src = {Grey(0), Grey(90), Grey(255)};
  const std::vector<uint32_t> dst = Scale(src, 3, 1, 2, 1, true);
  EXPECT_EQ(Grey(30), dst[0]);   // (0 + 90/2) / 1.5
  EXPECT_EQ(Grey(200), dst[1]);  // (90/2 + 255) / 1.5
}

TEST(Scale, TransparentNeighboursLendNoColour) {
  // An opaque red pixel beside fully transparent green ones: every output
  // pixel that has any alpha is pure red, whatever the factor.
  const uint32_t red = 0xFFFF0000, clearGreen = 0x0000FF00;
  const std::vector<uint32_t> src = {clearGreen, red, clearGreen, clearGreen};
  for (int dw : {2, 3, 7, 13}) {
    SCOPED_TRACE(dw);
    for (uint32_t p : Scale(src, 4, 1, dw, 1, false)) {
      if (Alpha(p) == 0) {
        EXPECT_EQ(0u, p);
      } else {
        EXPECT_EQ(255, Red(p));
        EXPECT_EQ(0u, p & 0xFFFF);
      }
    }
  }
  // Halving averages the alpha, not the colour.
  const std::vector<uint32_t> half = Scale(src, 4, 1, 2, 1, false);
  EXPECT_EQ(0x80FF0000u, half[0]);
  EXPECT_EQ(0u, half[1]);
}

TEST(Scale, OnePixelTargetsAndSources) {
  struct Case {
    const char* label;
    int sw, sh, dw, dh;
  };
  const Case cases[] = {
      {"to 1x1", 4, 3, 1, 1}, {"to 1xN", 4, 3, 1, 5}, {"to Nx1", 4, 3, 6, 1},
      {"from 1x1", 1, 1, 5, 4}, {"from 1xN", 1, 3, 4, 6}, {"from Nx1", 3, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A flat picture stays flat at any size; the average of a two-value
    // picture lies between them.
    const std::vector<uint32_t> flat(size_t(c.sw * c.sh), Grey(77));
    for (uint32_t p : Scale(flat, c.sw, c.sh, c.dw, c.dh, true)) EXPECT_EQ(Grey(77), p);
  }
  const std::vector<uint32_t> two = {Grey(0), Grey(200), Grey(0), Grey(200)};
  EXPECT_EQ(Grey(100), Scale(two, 2, 2, 1, 1, true)[0]);
  EXPECT_EQ(Grey(100), Scale(two, 4, 1, 1, 1, true)[0]);
}

TEST(Scale, LargeFactorsKeepTheAverage) {
  // 60000 columns, every third one white: the single output pixel is the
  // exact mean (85), even though each source weight is tiny.
  std::vector<uint32_t> src;
  for (int x = 0; x < 60000; ++x) src.push_back(x % 3 == 0 ? Grey(255) : Grey(0));
  EXPECT_EQ(Grey(85), Scale(src, 60000, 1, 1, 1, true)[0]);
  EXPECT_EQ(Grey(85), Scale(src, 1, 60000, 1, 1, true)[0]);
  // Enlarging by 20000: the ends hold the edge pixels and the middle column
  // of the ramp between them is the mean of the two.
  const std::vector<uint32_t> big = Scale({Grey(0), Grey(200)}, 2, 1, 40000, 1, true);
  EXPECT_EQ(Grey(0), big.front());
  EXPECT_EQ(Grey(200), big.back());
  EXPECT_EQ(Grey(100), big[19999]);
  EXPECT_EQ(Grey(100), big[20000]);
}

}  // namespace
