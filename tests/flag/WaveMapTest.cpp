#include "flag/WaveMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/WaveMapReference.h"
#include "platform/GlobalMemory.h"
#include "platform/MemoryFaults.h"

namespace {
struct GlobalFreer {
  void operator()(tagCOLOR32* p) const { GlobalFree(p); }
};
using Picture = std::unique_ptr<tagCOLOR32, GlobalFreer>;

// A picture's pixel in picture coordinates (row 0 at the top), over the
// bottom-up memory rows.
tagCOLOR32 At(const tagCOLOR32* p, int W, int H, int col, int row) { return p[LONGLONG(H - 1 - row) * W + col]; }

std::vector<tagCOLOR32> Filled(int W, int H, DWORD argb) { return std::vector<tagCOLOR32>(size_t(W) * H, VokColorFromDword(argb)); }

std::vector<tagCOLOR32> Noise(int W, int H, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<tagCOLOR32> v(size_t(W) * H);
  for (auto& c : v) c = VokColorFromDword(DWORD(rng()));
  return v;
}

bool SameBytes(const tagCOLOR32* a, const tagCOLOR32* b, size_t n) { return std::memcmp(a, b, n * 4) == 0; }
}  // namespace

// The 4 x 10 flat picture: offsets, squeeze, soft bottom edge, hard top edge
// and shading of each column, pixel for pixel.
TEST(WaveMap, WorkedExampleFourByTen) {
  const DWORD rows[4][4] = {
      {0x001B1B1B, 0x00000000, 0xFFFF8D54, 0xFFD86C36},  // row 0
      {0xFFFF8D54, 0xFF994C26, 0xFFFF8D54, 0xFFD86C36},  // rows 1 to 7
      {0xFFFF8D54, 0xFF994C26, 0xA3FF8D54, 0x3DD86C36},  // row 8
      {0x0AFF8D54, 0x70994C26, 0x001B1B1B, 0x00000000},  // row 9
  };
  for (DWORD alpha : {0x00u, 0x80u, 0xFFu}) {
    auto src = Filled(4, 10, (alpha << 24) | 0xFF8040);
    for (bool vector : {false, true}) {
      Picture out(wave::WaveMapWith(4, 10, src.data(), vector));
      ASSERT_TRUE(out);
      for (int row = 0; row < 10; ++row) {
        const DWORD* expected = rows[row == 0 ? 0 : row <= 7 ? 1 : row - 6];
        for (int col = 0; col < 4; ++col)
          EXPECT_EQ(VokColorToDword(At(out.get(), 4, 10, col, row)), expected[col])
              << "row " << row << " column " << col << " source alpha " << alpha << " vector " << vector;
      }
    }
  }
}

TEST(WaveMap, ColumnFiguresAreExact) {
  const double A = 100 * wave::kAmplitude, h = A * wave::kBaseDrop;
  EXPECT_EQ(A, 20.000000298023224);
  EXPECT_EQ(h, 3.0000000447034836);
  EXPECT_EQ(wave::ColumnOffset(0, 200, A, h), -13.000000193715096);
  EXPECT_EQ(wave::ColumnOffset(100, 200, A, h), -8.000000137158256);
  EXPECT_NEAR(wave::ColumnShade(100, 200), 0.000555, 0.000001);
  // The worked example's column 0, and a picture one column wide.
  const double A10 = 10 * wave::kAmplitude;
  EXPECT_EQ(wave::ColumnOffset(0, 4, A10, A10 * wave::kBaseDrop), -1.3000000193715096);
  EXPECT_DOUBLE_EQ(wave::ColumnOffset(0, 1, A10, A10 * wave::kBaseDrop), -0.65 * A10);
  EXPECT_NEAR(wave::ColumnShade(0, 1), 0.5000000054, 1e-10);
}

// The fast walk against the plain one, on odd, degenerate and large sizes
// and on noise, so that every channel value and every box shape appears.
TEST(WaveMap, FastWalkMatchesThePlainOneBitForBit) {
  struct { const char* label; int W, H; } sizes[] = {
      {"1x1", 1, 1},       {"1 column", 1, 37},  {"1 row", 29, 1},     {"2x2", 2, 2},
      {"odd", 33, 17},     {"strip plus one", 17, 45}, {"640x400", 640, 400}, {"1920x1080", 1920, 1080},
      {"tall", 3, 1001},
  };
  for (auto& s : sizes) {
    auto src = Noise(s.W, s.H, unsigned(s.W * 7919 + s.H));
    Picture ref(ReferenceWaveMap(s.W, s.H, src.data()));
    ASSERT_TRUE(ref) << s.label;
    for (bool vector : {false, true}) {
      if (vector && !wave::VectorPathAvailable()) continue;
      Picture fast(wave::WaveMapWith(s.W, s.H, src.data(), vector));
      ASSERT_TRUE(fast) << s.label;
      EXPECT_TRUE(SameBytes(ref.get(), fast.get(), size_t(s.W) * s.H)) << s.label << " vector " << vector;
    }
  }
}

TEST(WaveMap, SampleAreaEdges) {
  // 3 x 4, each row its own grey: 10, 20, 30, 40 from the top.
  std::vector<tagCOLOR32> src(12);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) src[(3 - row) * 3 + col] = tagCOLOR32{BYTE(10 * (row + 1)), 0, 0, 0};
  const double bh = wave::kRowStep;
  struct { const char* label; double x, y; DWORD expected; } cases[] = {
      // y in (-1, 0) truncates to row 0: full opacity, weight 1 - fy > 1.
      {"just above the top", 0, -0.5, 0xFF00000A},
      {"at -1 is outside", 0, -1.0, 0},
      {"at H is outside", 0, 4.0, 0},
      {"left of the picture", -1.0, 1.0, 0},
      {"right of the picture", 3.0, 1.0, 0},
      // Row 3 (0.75 of it) inside, the rest below: alpha 255 * 0.75 / 1.25
      // a hair under 153, since the box is a hair taller than 1.25.
      {"bottom edge fades", 2, 3.25, 0x98000028},
      // Row 1 weight 0.5, row 2 weight 0.75: (20*0.5 + 30*0.75) / 1.25 = 26.
      {"two rows", 1, 1.5, 0xFF00001A},
  };
  for (auto& c : cases)
    EXPECT_EQ(VokColorToDword(SampleArea(src.data(), 3, 4, c.x, c.y, 1.0, bh)), c.expected) << c.label;
  EXPECT_EQ(VokColorToDword(SampleArea(nullptr, 3, 4, 0, 0, 1.0, bh)), 0u);
}

TEST(WaveMap, LastColumnTakesNothingFromItsNeighbours) {
  // Left column white, right column black: the right column's samples stay
  // black (only its own column is read), and source alpha never counts.
  std::vector<tagCOLOR32> src(2 * 8);
  for (int row = 0; row < 8; ++row) {
    src[row * 2 + 0] = tagCOLOR32{255, 255, 255, 0};
    src[row * 2 + 1] = tagCOLOR32{0, 0, 0, 0};
  }
  for (double y : {0.0, 0.3, 2.7, 6.5}) {
    EXPECT_EQ(VokColorToDword(SampleArea(src.data(), 2, 8, 1, y, 1.0, wave::kRowStep)), 0xFF000000u) << y;
    EXPECT_EQ(VokColorToDword(SampleArea(src.data(), 2, 8, 0, y, 1.0, wave::kRowStep)), 0xFFFFFFFFu) << y;
  }
}

TEST(WaveMap, ShadeColorTowardWhiteAndBlack) {
  struct { const char* label; double t; DWORD in, expected; } cases[] = {
      {"pivot leaves it", 0.8, 0x40FF8040, 0x40FF8040},
      // b comes out a hair under 0.4 (1.0 - 0.8 is not 0.2), so 255 x b
      // truncates to 101, not 102.
      {"t 1 lightens 40%", 1.0, 0x12FF8000, 0x12FFB265},
      {"t 0 darkens 40%", 0.0, 0x12FF8040, 0x12994C26},
      {"black turns grey above the pivot", 1.0, 0x00000000, 0x00656565},
  };
  for (auto& c : cases) EXPECT_EQ(VokColorToDword(ShadeColor(VokColorFromDword(c.in), c.t)), c.expected) << c.label;
}

TEST(WaveMap, NullSourceBadSizeAndFailedAllocationGiveNull) {
  auto src = Filled(4, 10, 0xFFFF8040);
  EXPECT_EQ(WaveMap(4, 10, nullptr), nullptr);
  EXPECT_EQ(WaveMap(0, 10, src.data()), nullptr);
  EXPECT_EQ(WaveMap(4, -1, src.data()), nullptr);
  const auto before = afxtest::GetMemoryCounters();
  afxtest::FailGlobalAlloc(1);
  EXPECT_EQ(WaveMap(4, 10, src.data()), nullptr);
  afxtest::ResetAllocFaults();
  EXPECT_EQ(afxtest::GetMemoryCounters().globalBlocksLive, before.globalBlocksLive);
}
