// The hosts' moving flag against the pieces it is made of: the module's flat
// picture, the plain reference wave at the same phase, and the host's mixing
// of each pixel inside the block and the clip rectangle.
#include "hostkit/MovingFlag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <vector>

#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "hostapi/VokPublicApi.h"
#include "platform/GlobalMemory.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"
#include "tests/support/WaveMapReference.h"

namespace {

// A picture with a different colour in every column band, so that a wave
// read from the wrong column shows.
// `width` columns (at most 8), written to `name`.
std::string WriteStripes(const TempDir& dir, int width = 7, const char* name = "stripes.bmp") {
  std::vector<unsigned char> bmp = MakeTinyBmp(width, 5, 0x2080C0);
  // Rows of width x 3 bytes padded to a multiple of 4, after the 54-byte
  // header.
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &bmp[54 + size_t(y) * stride + size_t(x) * 3];
      p[0] = (unsigned char)(30 * x), p[1] = (unsigned char)(200 - 25 * y), p[2] = (unsigned char)(255 - 30 * x);
    }
  std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
  return path;
}

std::vector<tagCOLOR32> Pattern(int w, int h) {
  std::vector<tagCOLOR32> v(size_t(w) * h);
  for (size_t i = 0; i < v.size(); ++i) v[i] = VokColorFromDword(DWORD(0x40000000u + i * 0x01030507u));
  return v;
}

void SetPicture(CVokFlagObj& flag, const std::string& path, int mapMode) {
  flag.SrcMode = FLAG_SRC_PICFILE;
  flag.SrcPicFile = CString::FromUtf8(path);
  flag.MapMode = mapMode;
}

TEST(MovingFlag, PhaseComesFromTimeAndSpeed) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row { const char* label; double seconds, speed, phase; } const rows[] = {
      {"time 0", 0.0, 3.0, 0.0},       {"speed 0", 12.5, 0.0, 0.0},       {"product", 0.52, 0.5, 0.26},
      {"backwards", 2.0, -0.25, -0.5}, {"overflow stands still", 1e300, 1e300, 0.0},
      {"infinite speed at 0 s", 0.0, inf, 0.0},
  };
  for (const Row& r : rows) EXPECT_EQ(WavePhaseAt(r.seconds, r.speed), r.phase) << r.label;
}

// Each block pixel inside the target, the block and the clip rectangle is
// the host's mix of the reference wave of the module's flat picture at that
// phase with what was there; every other pixel is left as it was.
TEST(MovingFlag, MixesTheReferenceWaveOfTheFlatPictureInsideTheClip) {
  TempDir dir;
  const std::string path = WriteStripes(dir);
  constexpr int kBW = 30, kBH = 24;
  struct Case {
    const char* label;
    CRect rect;
    int mix;
    bool clip;
    double phase;
  } const cases[] = {
      {"inside, over", CRect(3, 2, 24, 20), MIXMODE_OVER, false, 0.3},
      {"inside, under", CRect(3, 2, 24, 20), MIXMODE_UNDER, false, 0.3},
      {"sticking out, replace", CRect(-5, 10, 20, 31), MIXMODE_REPLACE, false, 0.7},
      {"clipped, over", CRect(0, 0, 30, 24), MIXMODE_OVER, true, -1.2},
      {"huge, around the block", CRect(-100, -80, 130, 104), MIXMODE_OVER, false, 0.45},
      {"huge, clipped", CRect(-100, -80, 130, 104), MIXMODE_UNDER, true, 0.45},
      {"one row in at the bottom", CRect(2, 23, 28, 60), MIXMODE_OVER, false, 0.2},
      {"one column in on the left", CRect(-20, 3, 1, 21), MIXMODE_REPLACE, false, 0.8},
      {"wholly outside", CRect(40, 2, 60, 20), MIXMODE_OVER, false, 0.6},
  };
  const RECT clipRect{4, 5, 17, 40};
  for (const Case& c : cases) {
    const int w = c.rect.Width(), h = c.rect.Height();
    CVokFlagObj flat;
    SetPicture(flat, path, FLAG_MAP_PLANE);
    CVokMemBlock flatBlock;
    ASSERT_TRUE(flatBlock.Create(CSize(w, h)));
    ASSERT_EQ(flat.Draw(CRect(0, 0, w, h), MIXMODE(MIXMODE_REPLACE), &flatBlock, nullptr), 1);
    tagCOLOR32* waved = ReferenceWaveMap(w, h, flatBlock.GetAddress(), c.phase);
    ASSERT_NE(waved, nullptr);

    std::vector<tagCOLOR32> before = Pattern(kBW, kBH), after = before;
    CVokMemBlock block;
    block.Attach(after.data(), CSize(kBW, kBH));
    CVokFlagObj flag;
    SetPicture(flag, path, FLAG_MAP_WAVE);
    ASSERT_EQ(DrawFlagAt(flag, c.rect, MIXMODE(c.mix), &block, c.clip ? &clipRect : nullptr, c.phase), 1) << c.label;
    EXPECT_EQ(flag.MapMode, FLAG_MAP_WAVE) << "the flag is left as it was";
    int wrong = 0;
    for (int y = 0; y < kBH; ++y)
      for (int x = 0; x < kBW; ++x) {
        const tagCOLOR32 d = before[size_t(y) * kBW + x];
        tagCOLOR32 expected = d;
        const bool inTarget = x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom;
        const bool inClip = !c.clip || (x >= clipRect.left && x < clipRect.right && y >= clipRect.top && y < clipRect.bottom);
        if (inTarget && inClip) {
          const tagCOLOR32 s = waved[size_t(y - c.rect.top) * w + size_t(x - c.rect.left)];
          expected = c.mix == MIXMODE_OVER ? VokPublicMixColor(s, d, 1) : c.mix == MIXMODE_UNDER ? VokPublicMixColor(d, s, 1) : s;
        }
        wrong += !(after[size_t(y) * kBW + x] == expected);
      }
    EXPECT_EQ(wrong, 0) << c.label;
    GlobalFree(waved);
  }
}

// Where the cloth does not move, and where nothing can be painted, the
// module's Draw decides, pixel for pixel and in its result.
TEST(MovingFlag, StillOrUnpaintableIsTheModulesDraw) {
  TempDir dir;
  const std::string path = WriteStripes(dir);
  struct Case {
    const char* label;
    std::string picture;
    int srcMode, mapMode;
    CRect rect;
    double phase;
  } const cases[] = {
      {"phase 0", path, FLAG_SRC_PICFILE, FLAG_MAP_WAVE, CRect(2, 3, 20, 15), 0.0},
      {"a whole cycle", path, FLAG_SRC_PICFILE, FLAG_MAP_WAVE, CRect(2, 3, 20, 15), 3.0},
      {"flat", path, FLAG_SRC_PICFILE, FLAG_MAP_PLANE, CRect(2, 3, 20, 15), 0.4},
      {"no source", path, FLAG_SRC_NONE, FLAG_MAP_WAVE, CRect(2, 3, 20, 15), 0.4},
      {"missing picture", dir.File("none.bmp"), FLAG_SRC_PICFILE, FLAG_MAP_WAVE, CRect(2, 3, 20, 15), 0.4},
      {"empty target", path, FLAG_SRC_PICFILE, FLAG_MAP_WAVE, CRect(2, 3, 2, 15), 0.4},
  };
  for (const Case& c : cases) {
    std::vector<tagCOLOR32> viaDraw = Pattern(24, 18), viaHost = viaDraw;
    CVokMemBlock a, b;
    a.Attach(viaDraw.data(), CSize(24, 18));
    b.Attach(viaHost.data(), CSize(24, 18));
    CVokFlagObj flag;
    SetPicture(flag, c.picture, c.mapMode);
    flag.SrcMode = c.srcMode;
    const int drawn = flag.Draw(c.rect, MIXMODE(MIXMODE_OVER), &a, nullptr);
    EXPECT_EQ(DrawFlagAt(flag, c.rect, MIXMODE(MIXMODE_OVER), &b, nullptr, c.phase), drawn) << c.label;
    EXPECT_TRUE(viaDraw == viaHost) << c.label;
  }
  std::vector<tagCOLOR32> untouched = Pattern(24, 18), frame = untouched;
  CVokMemBlock block;
  block.Attach(frame.data(), CSize(24, 18));
  CVokFlagObj flag;
  SetPicture(flag, path, FLAG_MAP_WAVE);
  EXPECT_EQ(DrawFlagAt(flag, CRect(2, 3, 20, 15), MIXMODE(MIXMODE_OVER), &block, nullptr,
                       std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_TRUE(frame == untouched) << "a phase that is not a number paints nothing";
}

// A host instance keeps its buffers and the flat rows from frame to frame:
// each frame of a run through one set of buffers gives the bytes of a call
// that starts afresh, whatever the frames before it left behind, also when
// the picture file is replaced between frames or disappears.
TEST(MovingFlag, KeptBuffersGiveTheBytesOfAFreshCall) {
  TempDir dir;
  const std::string path = WriteStripes(dir);
  constexpr int kBW = 30, kBH = 24;
  enum Before { kNothing, kNewPicture, kNoPicture };
  struct Frame {
    const char* label;
    Before before;
    CRect rect;
    bool clip;
    double phase;
  } const frames[] = {
      {"first frame", kNothing, CRect(3, 2, 24, 20), false, 0.3},
      {"next phase, same part", kNothing, CRect(3, 2, 24, 20), false, 0.55},
      {"clipped: other rows", kNothing, CRect(3, 2, 24, 20), true, 0.55},
      {"back to the whole part", kNothing, CRect(3, 2, 24, 20), false, 0.8},
      {"much smaller target", kNothing, CRect(5, 5, 11, 9), false, 0.8},
      {"larger than ever", kNothing, CRect(-6, -4, 36, 28), false, 0.1},
      {"moved, same size", kNothing, CRect(-4, -2, 38, 30), false, 0.1},
      {"the file replaced", kNewPicture, CRect(-4, -2, 38, 30), false, 0.1},
      {"the new file, next phase", kNothing, CRect(-4, -2, 38, 30), false, 0.35},
      {"the file gone", kNoPicture, CRect(-4, -2, 38, 30), false, 0.35},
      {"the file back", kNewPicture, CRect(-4, -2, 38, 30), false, 0.35},
  };
  const RECT clipRect{4, 5, 17, 40};
  CMovingFlagBuffers buffers;
  CVokFlagObj flag;
  SetPicture(flag, path, FLAG_MAP_WAVE);
  int version = 0;
  for (const Frame& f : frames) {
    if (f.before == kNewPicture) {
      // Another width each time, so that the file's size changes too.
      const std::string next = WriteStripes(dir, 8 - (version++ % 2) * 2, "next.bmp");
      ASSERT_EQ(std::rename(next.c_str(), path.c_str()), 0) << f.label;
    } else if (f.before == kNoPicture) {
      ASSERT_EQ(std::remove(path.c_str()), 0) << f.label;
    }
    std::vector<tagCOLOR32> fresh = Pattern(kBW, kBH), kept = fresh;
    CVokMemBlock a, b;
    a.Attach(fresh.data(), CSize(kBW, kBH));
    b.Attach(kept.data(), CSize(kBW, kBH));
    const RECT* clip = f.clip ? &clipRect : nullptr;
    const int expected = DrawFlagAt(flag, f.rect, MIXMODE(MIXMODE_OVER), &a, clip, f.phase);
    EXPECT_EQ(expected, f.before == kNoPicture ? 0 : 1) << f.label;
    EXPECT_EQ(DrawFlagAt(flag, f.rect, MIXMODE(MIXMODE_OVER), &b, clip, f.phase, &buffers), expected) << f.label;
    EXPECT_TRUE(fresh == kept) << f.label;
  }
}

}  // namespace
