#include "wave/WaveMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "tests/support/WaveMapReference.h"
#include "wave/WaveShade.h"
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

// Flat colours in horizontal bands, one grey level per band and the worked
// example's colour between them: each channel's mean over the box is then a
// whole number give or take a rounding error, so truncation meets the very
// edge of its steps.
std::vector<tagCOLOR32> Bands(int W, int H) {
  std::vector<tagCOLOR32> v(size_t(W) * H);
  for (int row = 0; row < H; ++row) {
    const int band = row / 3;
    const BYTE grey = BYTE(band * 37);
    const tagCOLOR32 c = band % 2 ? tagCOLOR32{64, 128, 255, 0} : tagCOLOR32{grey, grey, grey, 255};
    for (int col = 0; col < W; ++col) v[size_t(row) * W + col] = c;
  }
  return v;
}

// Both fast walks (the vector one where the processor has it) against the
// plain reference on one picture at one phase, bit for bit.
void ExpectWalksMatchTheReference(const char* label, int W, int H, const std::vector<tagCOLOR32>& src, double phase) {
  Picture ref(ReferenceWaveMap(W, H, src.data(), phase));
  ASSERT_TRUE(ref) << label;
  for (bool vector : {false, true}) {
    if (vector && !wave::VectorPathAvailable()) continue;
    Picture fast(wave::WaveMapWith(W, H, src.data(), phase, vector));
    ASSERT_TRUE(fast) << label;
    EXPECT_TRUE(SameBytes(ref.get(), fast.get(), size_t(W) * H)) << label << " phase " << phase << " vector " << vector;
  }
}

// What the vector walk meets on a W x H picture, worked out from the column
// figures alone, group by group of four neighbouring columns as the walk
// forms them: groups whose columns shade both ways, and rows where the boxes
// of all four lie inside the picture and start on one source row, on two
// neighbouring rows or further apart, or where all four lie above or below
// the moved picture.
struct WalkSurvey {
  int mixedShade = 0, sameRow = 0, oneApart = 0, furtherApart = 0, allAbove = 0, allBelow = 0;
};

WalkSurvey Survey(int W, int H) {
  const double A = H * wave::kAmplitude, h = A * wave::kBaseDrop;
  WalkSurvey s;
  for (int c = 0; c + 4 <= W; c += 4) {
    double y[4];
    int lighter = 0;
    for (int k = 0; k < 4; ++k) {
      y[k] = wave::ColumnOffset(c + k, W, A, h, 0.0);
      lighter += wave::ShadeSlope(wave::ColumnShade(c + k, W, 0.0)) >= 0;
    }
    s.mixedShade += lighter % 4 != 0;
    for (int j = 0; j < H; ++j) {
      bool inside = true, above = true, below = true;
      int lo = INT_MAX, hi = INT_MIN;
      for (int k = 0; k < 4; ++k) {
        inside = inside && y[k] >= 0 && y[k] < H - 2.0;
        above = above && y[k] <= -1.0;
        below = below && y[k] >= H;
        if (y[k] >= 0) lo = std::min(lo, int(y[k])), hi = std::max(hi, int(y[k]));
        y[k] = y[k] + wave::kRowStep;
      }
      if (inside) ++(hi == lo ? s.sameRow : hi - lo == 1 ? s.oneApart : s.furtherApart);
      s.allAbove += above;
      s.allBelow += below;
    }
  }
  return s;
}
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
      Picture out(wave::WaveMapWith(4, 10, src.data(), 0.0, vector));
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
  EXPECT_EQ(wave::ColumnOffset(0, 200, A, h, 0.0), -13.000000193715096);
  EXPECT_EQ(wave::ColumnOffset(100, 200, A, h, 0.0), -8.000000137158256);
  EXPECT_NEAR(wave::ColumnShade(100, 200, 0.0), 0.000555, 0.000001);
  // The worked example's column 0, and a picture one column wide.
  const double A10 = 10 * wave::kAmplitude;
  EXPECT_EQ(wave::ColumnOffset(0, 4, A10, A10 * wave::kBaseDrop, 0.0), -1.3000000193715096);
  EXPECT_DOUBLE_EQ(wave::ColumnOffset(0, 1, A10, A10 * wave::kBaseDrop, 0.0), -0.65 * A10);
  EXPECT_NEAR(wave::ColumnShade(0, 1, 0.0), 0.5000000054, 1e-10);
}

// The sizes below take the vector walk down each of its ways; this holds
// them to it, so that the bit-for-bit comparisons cannot pass by missing one.
TEST(WaveMap, TestSizesReachEveryWayOfTheVectorWalk) {
  struct { const char* label; int W, H; int WalkSurvey::*way; } cases[] = {
      {"flat columns start on one row", 640, 400, &WalkSurvey::sameRow},
      {"neighbours one row apart", 640, 400, &WalkSurvey::oneApart},
      {"steep columns further apart", 17, 45, &WalkSurvey::furtherApart},
      {"steep and narrow", 8, 400, &WalkSurvey::furtherApart},
      {"shading both ways in one group", 33, 17, &WalkSurvey::mixedShade},
      {"all above the picture", 33, 17, &WalkSurvey::allAbove},
      {"all below the picture", 33, 17, &WalkSurvey::allBelow},
  };
  for (auto& c : cases) EXPECT_GT(Survey(c.W, c.H).*c.way, 0) << c.label;
}

// The fast walk against the plain one, on odd, degenerate and large sizes
// and on noise, so that every channel value and every box shape appears.
TEST(WaveMap, FastWalkMatchesThePlainOneBitForBit) {
  struct { const char* label; int W, H; } sizes[] = {
      {"1x1", 1, 1},       {"1 column", 1, 37},  {"1 row", 29, 1},     {"2x2", 2, 2},
      {"odd", 33, 17},     {"strip plus one", 17, 45}, {"640x400", 640, 400}, {"1920x1080", 1920, 1080},
      {"tall", 3, 1001},   {"steep and narrow", 8, 400},
  };
  for (auto& s : sizes) ExpectWalksMatchTheReference(s.label, s.W, s.H, Noise(s.W, s.H, unsigned(s.W * 7919 + s.H)), 0.0);
}

// Flat bands put the channel means right at the steps of truncation, where
// a rounding error decides between two values.
TEST(WaveMap, FastWalkMatchesThePlainOneOnFlatBands) {
  struct { const char* label; int W, H; } sizes[] = {{"wide", 640, 400}, {"odd", 257, 129}, {"narrow", 12, 300}};
  for (auto& s : sizes) ExpectWalksMatchTheReference(s.label, s.W, s.H, Bands(s.W, s.H), 0.0);
}

// The moving wave: the same walks, at phases inside the first cycle, before
// it and far beyond it, against the plain reference.
TEST(WaveMap, FastWalkMatchesThePlainOneAtOtherPhases) {
  struct { const char* label; int W, H; } sizes[] = {
      {"1 column", 1, 37}, {"odd", 33, 17}, {"strip plus one", 17, 45}, {"640x400", 640, 400}, {"steep and narrow", 8, 400}};
  const double phases[] = {0.125, 0.5, 0.9, -0.3, 1234.75};
  for (auto& s : sizes) {
    auto src = Noise(s.W, s.H, unsigned(s.W * 31 + s.H));
    for (double phase : phases) ExpectWalksMatchTheReference(s.label, s.W, s.H, src, phase);
  }
}

// Whole cycles bring the still wave back exactly, so a looped video has no
// seam and the module's picture is the hosts' picture at time 0.
TEST(WaveMap, WholeCyclesGiveTheStillWave) {
  auto src = Noise(97, 61, 5);
  Picture still(WaveMap(97, 61, src.data()));
  ASSERT_TRUE(still);
  for (double phase : {0.0, -0.0, 1.0, 3.0, -2.0, 86400.0}) {
    Picture at(WaveMapAt(97, 61, src.data(), phase));
    ASSERT_TRUE(at) << phase;
    EXPECT_TRUE(SameBytes(still.get(), at.get(), 97 * 61)) << phase;
  }
  Picture half(WaveMapAt(97, 61, src.data(), 0.5));
  ASSERT_TRUE(half);
  EXPECT_FALSE(SameBytes(still.get(), half.get(), 97 * 61));
}

// As the phase grows the darkest fold and the deepest dip of the cloth's
// top edge move away from the pole, on a flat picture.
TEST(WaveMap, FoldsTravelFromThePoleToTheFreeEnd) {
  const int W = 200, H = 100;
  auto src = Filled(W, H, 0xFFC0C0C0);
  int lastDark = -1, lastDip = -1;
  for (double phase : {0.0, 0.05, 0.1, 0.15, 0.2}) {
    Picture out(WaveMapAt(W, H, src.data(), phase));
    ASSERT_TRUE(out);
    int dark = 0, dip = 0, dipRow = -1;
    for (int col = 0; col < W; ++col) {
      if (At(out.get(), W, H, col, H / 2).r < At(out.get(), W, H, dark, H / 2).r) dark = col;
      int row = 0;
      while (row < H && At(out.get(), W, H, col, row).a == 0) ++row;
      if (row > dipRow) dip = col, dipRow = row;
    }
    EXPECT_GT(dark, lastDark) << "phase " << phase;
    EXPECT_GT(dip, lastDip) << "phase " << phase;
    lastDark = dark, lastDip = dip;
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

// A left edge just below a whole number: x + 1 rounds up to the row's width,
// but the cell it stands for (ix + 1) is inside, so its colour is read and
// its weight counts as covered. Column 0 differs, to show it is not read.
TEST(WaveMap, EdgeJustBelowAWholeColumnReadsTheCellInside) {
  const tagCOLOR32 C{40, 80, 120, 7};
  const std::vector<tagCOLOR32> row = {tagCOLOR32{200, 200, 200, 0}, C, C};
  const double x = std::nextafter(2.0, 0.0);
  ASSERT_EQ(x + 1.0, 3.0);
  EXPECT_EQ(VokColorToDword(SampleArea(row.data(), 3, 1, x, 0, 1.0, 1.0)), 0xFF785028u);
  EXPECT_EQ(VokColorToDword(wave_reference::SampleArea(row.data(), 3, 1, x, 0, 1.0, 1.0)), 0xFF785028u);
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

// The module's area filter and shading against the written formulas on boxes
// and slopes the wave never makes: fractional columns, several columns and
// rows, corners just left of or above the picture, empty boxes, and slopes
// either side of the threshold.
TEST(WaveMap, SampleAreaAndShadeColorMatchTheWrittenFormulas) {
  const int W = 7, H = 5;
  auto src = Noise(W, H, 12345u);
  struct { const char* label; double x, y, bw, bh; } boxes[] = {
      {"the wave's box", 3, 1.7, 1.0, wave::kRowStep},
      {"fractional column", 2.25, 1.5, 1.0, 1.0},
      {"several columns and rows", 0.4, 0.6, 3.3, 2.9},
      {"one column wide", 4.1, 0.2, 0.5, 3.0},
      {"one row tall", 0.3, 2.2, 4.0, 0.4},
      {"corner left of the picture", -0.6, 1.0, 2.0, 1.0},
      {"corner above the picture", 1.0, -0.9, 1.0, 2.5},
      {"running off the bottom right", 5.5, 3.5, 3.0, 3.0},
      {"empty box", 2.5, 2.5, 0.0, 0.0},
      {"whole picture", 0, 0, 7.0, 5.0},
      {"rejected below", 1, 5.0, 1.0, 1.0},
  };
  for (auto& b : boxes)
    EXPECT_EQ(VokColorToDword(SampleArea(src.data(), W, H, b.x, b.y, b.bw, b.bh)),
              VokColorToDword(wave_reference::SampleArea(src.data(), W, H, b.x, b.y, b.bw, b.bh)))
        << b.label;

  const double slopes[] = {0.0, 0.3, 0.5, 0.8, std::nextafter(wave::kShadeThreshold, 0.0), wave::kShadeThreshold,
                           0.9, 1.0};
  for (double t : slopes)
    for (DWORD c : {0x00000000u, 0x80FF8040u, 0xFF01FEFFu, 0x12345678u})
      EXPECT_EQ(VokColorToDword(ShadeColor(VokColorFromDword(c), t)),
                VokColorToDword(wave_reference::ShadeColor(VokColorFromDword(c), t)))
          << "t " << t << " colour " << std::hex << c;
}

TEST(WaveMap, NullSourceBadSizeAndFailedAllocationGiveNull) {
  auto src = Filled(4, 10, 0xFFFF8040);
  EXPECT_EQ(WaveMap(4, 10, nullptr), nullptr);
  EXPECT_EQ(WaveMap(0, 10, src.data()), nullptr);
  EXPECT_EQ(WaveMap(4, -1, src.data()), nullptr);
  for (double phase : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(WaveMapAt(4, 10, src.data(), phase), nullptr) << phase;
  const auto before = afxtest::GetMemoryCounters();
  afxtest::FailGlobalAlloc(1);
  EXPECT_EQ(WaveMap(4, 10, src.data()), nullptr);
  afxtest::ResetAllocFaults();
  EXPECT_EQ(afxtest::GetMemoryCounters().globalBlocksLive, before.globalBlocksLive);
}
