// The scaler: exact centring, identity, premultiplied edges, one-pixel
// sides and large factors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hostapi/VokThreads.h"
#include "hostlibs/VokPicture/PictureImage.h"

namespace {

using vokpic::ScalePixels;

// Every test runs with the wide loops allowed (used where the processor has
// AVX2) and with the loops every processor runs.
class Scale : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { vokpic::AllowWideScalerForTesting(GetParam()); }
  void TearDown() override { vokpic::AllowWideScalerForTesting(true); }
};

uint32_t Grey(int v, int a = 255) { return uint32_t(a) << 24 | uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v); }
int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
int Alpha(uint32_t p) { return int(p >> 24); }

std::vector<uint32_t> Scaled(const std::vector<uint32_t>& src, int sw, int sh, int dw, int dh, bool opaque) {
  std::vector<uint32_t> dst(size_t(dw) * size_t(dh), 0xDEADBEEF);
  ScalePixels(src.data(), sw, sh, dst.data(), dw, dh, opaque);
  return dst;
}

TEST_P(Scale, SameSizeIsABitExactCopy) {
  std::vector<uint32_t> src;
  for (uint32_t i = 0; i < 35; ++i) src.push_back(i * 0x01030507u + (i % 3 ? 0x00000000u : 0x80000000u));
  EXPECT_EQ(src, Scaled(src, 7, 5, 7, 5, false));
}

TEST_P(Scale, ARampStaysCentredBothWays) {
  // Eight columns of a linear ramp 0, 32, ..., 224: halving averages pairs
  // (16, 80, 144, 208); doubling puts output centres a quarter pixel either
  // side of source centres, and the outermost half pixels hold the edge.
  std::vector<uint32_t> ramp;
  for (int x = 0; x < 8; ++x) ramp.push_back(Grey(32 * x));
  const std::vector<uint32_t> half = Scaled(ramp, 8, 1, 4, 1, true);
  EXPECT_EQ((std::vector<uint32_t>{Grey(16), Grey(80), Grey(144), Grey(208)}), half);
  const std::vector<uint32_t> twice = Scaled(ramp, 8, 1, 16, 1, true);
  EXPECT_EQ(Grey(0), twice[0]);
  for (int i = 1; i < 15; ++i) EXPECT_EQ(Grey(16 * i - 8), twice[size_t(i)]) << i;
  EXPECT_EQ(Grey(224), twice[15]);
  // The same along the other axis.
  const std::vector<uint32_t> column = Scaled(ramp, 1, 8, 1, 4, true);
  EXPECT_EQ(half, column);
}

TEST_P(Scale, OddFactorsAverageTheCoveredArea) {
  // 3 -> 2: each output covers one and a half source pixels.
  const std::vector<uint32_t> src = {Grey(0), Grey(90), Grey(255)};
  const std::vector<uint32_t> dst = Scaled(src, 3, 1, 2, 1, true);
  EXPECT_EQ(Grey(30), dst[0]);   // (0 + 90/2) / 1.5
  EXPECT_EQ(Grey(200), dst[1]);  // (90/2 + 255) / 1.5
}

TEST_P(Scale, TransparentNeighboursLendNoColour) {
  // An opaque red pixel beside fully transparent green ones: every output
  // pixel that has any alpha is pure red, whatever the factor.
  const uint32_t red = 0xFFFF0000, clearGreen = 0x0000FF00;
  const std::vector<uint32_t> src = {clearGreen, red, clearGreen, clearGreen};
  for (int dw : {2, 3, 7, 13}) {
    SCOPED_TRACE(dw);
    for (uint32_t p : Scaled(src, 4, 1, dw, 1, false)) {
      if (Alpha(p) == 0) {
        EXPECT_EQ(0u, p);
      } else {
        EXPECT_EQ(255, Red(p));
        EXPECT_EQ(0u, p & 0xFFFF);
      }
    }
  }
  // Halving averages the alpha, not the colour.
  const std::vector<uint32_t> half = Scaled(src, 4, 1, 2, 1, false);
  EXPECT_EQ(0x80FF0000u, half[0]);
  EXPECT_EQ(0u, half[1]);
}

TEST_P(Scale, OnePixelTargetsAndSources) {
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
    for (uint32_t p : Scaled(flat, c.sw, c.sh, c.dw, c.dh, true)) EXPECT_EQ(Grey(77), p);
  }
  const std::vector<uint32_t> two = {Grey(0), Grey(200), Grey(0), Grey(200)};
  EXPECT_EQ(Grey(100), Scaled(two, 2, 2, 1, 1, true)[0]);
  EXPECT_EQ(Grey(100), Scaled(two, 4, 1, 1, 1, true)[0]);
}

TEST_P(Scale, LargeFactorsKeepTheAverage) {
  // 60000 columns, every third one white: the single output pixel is the
  // exact mean (85), even though each source weight is tiny.
  std::vector<uint32_t> src;
  for (int x = 0; x < 60000; ++x) src.push_back(x % 3 == 0 ? Grey(255) : Grey(0));
  EXPECT_EQ(Grey(85), Scaled(src, 60000, 1, 1, 1, true)[0]);
  EXPECT_EQ(Grey(85), Scaled(src, 1, 60000, 1, 1, true)[0]);
  // Enlarging by 20000: the ends hold the edge pixels and the middle column
  // of the ramp between them is the mean of the two.
  const std::vector<uint32_t> big = Scaled({Grey(0), Grey(200)}, 2, 1, 40000, 1, true);
  EXPECT_EQ(Grey(0), big.front());
  EXPECT_EQ(Grey(200), big.back());
  EXPECT_EQ(Grey(100), big[19999]);
  EXPECT_EQ(Grey(100), big[20000]);
}

TEST_P(Scale, RowEndsAndLanesAgreeWithTheOtherLoops) {
  // A noisy picture with every kind of alpha, at widths that leave every
  // remainder after groups of two, four and eight pixels: both sets of
  // loops give the same pixels, within one step of rounding.
  std::vector<uint32_t> src(37 * 23);
  uint32_t seed = 12345;
  for (uint32_t& p : src) {
    seed = seed * 1103515245u + 12345u;
    p = seed;
    if ((seed >> 7) % 5 == 0) p &= 0x00FFFFFFu;  // some fully clear pixels
  }
  for (int dw : {1, 3, 9, 18, 36, 38, 61}) {
    for (int dh : {2, 23, 50}) {
      SCOPED_TRACE(testing::Message() << dw << "x" << dh);
      const std::vector<uint32_t> ours = Scaled(src, 37, 23, dw, dh, false);
      vokpic::AllowWideScalerForTesting(!GetParam());
      const std::vector<uint32_t> other = Scaled(src, 37, 23, dw, dh, false);
      vokpic::AllowWideScalerForTesting(GetParam());
      for (size_t i = 0; i < ours.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
          ASSERT_LE(std::abs(int((ours[i] >> shift) & 0xFF) - int((other[i] >> shift) & 0xFF)), 1) << i;
    }
  }
}

// Large parts go in bands of rows to the threads a host lends: the bytes of
// one thread at every number of them, for growing and shrinking, parts and
// wholes, pictures with and without transparency.
TEST_P(Scale, EveryNumberOfThreadsScalesTheBytesOfOne) {
  struct Case {
    const char* label;
    int sw, sh, dw, dh, x0, y0, x1, y1;
    bool opaque;
  } const cases[] = {
      {"growing, whole", 97, 61, 640, 400, 0, 0, 640, 400, false},
      {"growing, part", 97, 61, 900, 700, 33, 101, 850, 650, true},
      {"shrinking, whole", 1280, 800, 611, 397, 0, 0, 611, 397, false},
      {"rows only", 300, 200, 300, 777, 0, 0, 300, 777, true},
      {"columns only", 200, 300, 777, 300, 5, 3, 770, 299, false},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> src(size_t(c.sw) * size_t(c.sh));
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 2654435761u);
    const size_t n = size_t(c.x1 - c.x0) * size_t(c.y1 - c.y0);
    std::vector<uint32_t> one(n, 0xDEADBEEF);
    VokPublicLendThreads(0);
    vokpic::ScalePixelsPart(src.data(), c.sw, c.sh, one.data(), c.dw, c.dh, c.opaque, c.x0, c.y0, c.x1, c.y1);
    for (int threads : {2, 3, 8}) {
      VokPublicLendThreads(threads);
      std::vector<uint32_t> many(n, 0xDEADBEEF);
      vokpic::ScalePixelsPart(src.data(), c.sw, c.sh, many.data(), c.dw, c.dh, c.opaque, c.x0, c.y0, c.x1, c.y1);
      VokPublicLendThreads(0);
      EXPECT_TRUE(one == many) << c.label << " on " << threads << " threads";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, Scale, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Baseline"; });

}  // namespace
