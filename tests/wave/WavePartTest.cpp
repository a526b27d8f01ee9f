// The wave's split work against the plain reference: bands on the host's
// lent threads, and parts of the wave (what Draw prepares for the visible
// part of a target) against the same part of the whole wave.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "hostapi/VokThreads.h"
#include "platform/GlobalMemory.h"
#include "tests/support/WaveMapReference.h"
#include "wave/WaveMap.h"

namespace {
struct GlobalFreer {
  void operator()(tagCOLOR32* p) const { GlobalFree(p); }
};
using Picture = std::unique_ptr<tagCOLOR32, GlobalFreer>;

std::vector<tagCOLOR32> Noise(int W, int H, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<tagCOLOR32> v(size_t(W) * H);
  for (auto& c : v) c = VokColorFromDword(DWORD(rng()));
  return v;
}

// Lends threads for the test's scope, and takes them back after.
struct LentThreads {
  explicit LentThreads(int n) { VokPublicLendThreads(n); }
  ~LentThreads() { VokPublicLendThreads(0); }
};

// Sizes big enough to be split (at least 64K output pixels) whose columns
// split unevenly into bands, strips and groups of four.
TEST(WaveBands, EveryNumberOfThreadsGivesThePlainWalksBytes) {
  struct { const char* label; int W, H; } sizes[] = {
      {"uneven columns", 1013, 131}, {"few columns, many rows", 37, 2001}, {"1920x1080", 1920, 1080}};
  for (auto& s : sizes) {
    auto src = Noise(s.W, s.H, unsigned(s.W + s.H));
    for (double phase : {0.0, 0.37}) {
      Picture ref(ReferenceWaveMap(s.W, s.H, src.data(), phase));
      ASSERT_TRUE(ref);
      for (int threads : {1, 2, 3, 8}) {
        LentThreads lent(threads);
        EXPECT_EQ(VokPublicBandThreads(), threads);
        for (bool vector : {false, true}) {
          if (vector && !wave::VectorPathAvailable()) continue;
          Picture fast(wave::WaveMapWith(s.W, s.H, src.data(), phase, vector));
          ASSERT_TRUE(fast);
          EXPECT_EQ(std::memcmp(ref.get(), fast.get(), size_t(s.W) * s.H * 4), 0)
              << s.label << " phase " << phase << " threads " << threads << " vector " << vector;
        }
      }
    }
  }
}

// The part [c0, c1) x memory rows [n0, n1) of the wave, prepared from a
// view that holds only the rows SourceRowsFor names, against the same part
// of the whole reference wave.
TEST(WaveParts, APartIsThatPartOfTheWholeWave) {
  const int W = 301, H = 203;
  auto src = Noise(W, H, 99);
  struct { const char* label; int c0, c1, n0, n1; } parts[] = {
      {"whole", 0, W, 0, H},          {"one pixel", 150, 151, 100, 101}, {"bottom rows", 0, W, 0, 7},
      {"top rows", 0, W, H - 5, H},   {"middle, odd", 33, 270, 51, 160}, {"left edge column", 0, 1, 0, H},
      {"right edge columns", W - 3, W, 20, 190}, {"above the moved picture", 10, 290, H - 20, H},
  };
  for (double phase : {0.0, 0.61}) {
    Picture ref(ReferenceWaveMap(W, H, src.data(), phase));
    ASSERT_TRUE(ref);
    for (int threads : {1, 3}) {
      LentThreads lent(threads);
      for (auto& p : parts) {
        int first = -1, last = -1;
        ASSERT_TRUE(wave::SourceRowsFor(VisiblePart{W, H, p.c0, p.c1, p.n0, p.n1}, &first, &last, phase)) << p.label;
        ASSERT_TRUE(first >= 0 && first < last && last <= H) << p.label;
        const int pw = p.c1 - p.c0, ph = p.n1 - p.n0;
        // The view holds exactly the rows named, in a block of its own, so a
        // read outside it shows under the sanitizers.
        std::vector<tagCOLOR32> view(size_t(pw) * (last - first));
        for (int m = first; m < last; ++m)
          std::memcpy(&view[size_t(m - first) * pw], &src[size_t(m) * W + p.c0], size_t(pw) * 4);
        for (bool vector : {false, true}) {
          if (vector && !wave::VectorPathAvailable()) continue;
          std::vector<tagCOLOR32> out(size_t(pw) * ph);
          ASSERT_TRUE(wave::WavePart(VisiblePart{W, H, p.c0, p.c1, p.n0, p.n1}, view.data(), first, last, out.data(), phase, vector))
              << p.label;
          bool same = true;
          for (int m = p.n0; m < p.n1 && same; ++m)
            same = std::memcmp(&out[size_t(m - p.n0) * pw], ref.get() + size_t(m) * W + p.c0, size_t(pw) * 4) == 0;
          EXPECT_TRUE(same) << p.label << " phase " << phase << " threads " << threads << " vector " << vector;
        }
      }
    }
  }
}

// The rows for every phase hold those of each phase, so a view of them
// waves any phase; the bytes are still the whole reference wave's part.
TEST(WaveParts, RowsForEveryPhaseHoldEachPhasesRows) {
  const int W = 301, H = 203;
  auto src = Noise(W, H, 7);
  struct { const char* label; int c0, c1, n0, n1; } parts[] = {
      {"whole", 0, W, 0, H},           {"bottom rows", 0, W, 0, 7},       {"top rows", 0, W, H - 5, H},
      {"middle, odd", 33, 270, 51, 160}, {"left edge column", 0, 1, 0, H}, {"right edge columns", W - 3, W, 20, 190},
      {"one row near the top, left", 0, 40, H - 30, H - 29},
  };
  const double phases[] = {0.0, 0.1, 0.25, 0.37, 0.5, 0.61, 0.75, 0.9, 0.999, -0.3};
  LentThreads lent(3);
  for (auto& p : parts) {
    int all0 = -1, all1 = -1;
    ASSERT_TRUE(wave::SourceRowsForEveryPhase(VisiblePart{W, H, p.c0, p.c1, p.n0, p.n1}, &all0, &all1)) << p.label;
    ASSERT_TRUE(all0 >= 0 && all0 < all1 && all1 <= H) << p.label;
    const int pw = p.c1 - p.c0, ph = p.n1 - p.n0;
    std::vector<tagCOLOR32> view(size_t(pw) * (all1 - all0));
    for (int m = all0; m < all1; ++m)
      std::memcpy(&view[size_t(m - all0) * pw], &src[size_t(m) * W + p.c0], size_t(pw) * 4);
    for (double phase : phases) {
      int first = -1, last = -1;
      ASSERT_TRUE(wave::SourceRowsFor(VisiblePart{W, H, p.c0, p.c1, p.n0, p.n1}, &first, &last, phase)) << p.label;
      EXPECT_TRUE(all0 <= first && last <= all1) << p.label << " phase " << phase;
      Picture ref(ReferenceWaveMap(W, H, src.data(), phase));
      ASSERT_TRUE(ref);
      std::vector<tagCOLOR32> out(size_t(pw) * ph);
      ASSERT_TRUE(wave::WavePart(VisiblePart{W, H, p.c0, p.c1, p.n0, p.n1}, view.data(), all0, all1, out.data(), phase))
          << p.label << " phase " << phase;
      bool same = true;
      for (int m = p.n0; m < p.n1 && same; ++m)
        same = std::memcmp(&out[size_t(m - p.n0) * pw], ref.get() + size_t(m) * W + p.c0, size_t(pw) * 4) == 0;
      EXPECT_TRUE(same) << p.label << " phase " << phase;
    }
  }
  int first = 0, last = 0;
  EXPECT_FALSE(wave::SourceRowsForEveryPhase(VisiblePart{W, H, 5, 5, 0, H}, &first, &last)) << "an empty part";
}

TEST(WaveParts, PartsOutsideThePictureOrViewsMissingRowsAreRefused) {
  const int W = 64, H = 48;
  auto src = Noise(W, H, 3);
  std::vector<tagCOLOR32> out(size_t(W) * H);
  int first = 0, last = 0;
  struct { const char* label; int c0, c1, n0, n1; } bad[] = {
      {"empty columns", 5, 5, 0, H}, {"empty rows", 0, W, 9, 9}, {"past the right", 0, W + 1, 0, H},
      {"below the bottom", 0, W, -1, H}, {"reversed", 10, 5, 0, H}};
  for (auto& b : bad) {
    EXPECT_FALSE(wave::SourceRowsFor(VisiblePart{W, H, b.c0, b.c1, b.n0, b.n1}, &first, &last)) << b.label;
    EXPECT_FALSE(wave::WavePart(VisiblePart{W, H, b.c0, b.c1, b.n0, b.n1}, src.data(), 0, H, out.data(), 0.0)) << b.label;
  }
  ASSERT_TRUE(wave::SourceRowsFor(VisiblePart{W, H, 0, W, 10, 30}, &first, &last));
  ASSERT_GT(last - first, 1);
  EXPECT_FALSE(
      wave::WavePart(VisiblePart{W, H, 0, W, 10, 30}, src.data() + size_t(first + 1) * W, first + 1, last, out.data(), 0.0));
  // A picture whose side does not fit 32 bits is no picture the wave makes.
  EXPECT_FALSE(wave::SourceRowsFor(VisiblePart{1LL << 32, H, 0, W, 0, H}, &first, &last));
  EXPECT_FALSE(wave::WavePart(VisiblePart{W, 1LL << 32, 0, W, 0, H}, src.data(), 0, H, out.data(), 0.0));
  EXPECT_FALSE(wave::WavePart(VisiblePart{W, H, 0, W, 10, 30}, src.data(), 0, H, out.data(), std::nan("")));
}
}  // namespace
