#include <gtest/gtest.h>
#include <sys/mman.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <memory>
#include <vector>

#include "flag/VokFlagDraw.h"
#include "flag/VokFlagObj.h"
#include "wave/WaveMap.h"
#include "hostapi/VokMemBlock.h"
#include "hostapi/VokPublicApi.h"
#include "platform/GlobalMemory.h"
#include "platform/MemoryFaults.h"
#include "tests/support/LibraryTestAccess.h"
#include "tests/support/TempDir.h"

namespace {
constexpr DWORD kBackground = 0xFF204060;

// An uncompressed 32-bit bitmap file, rows bottom-up as stored, so that its
// pixels arrive in the picture buffer unchanged when drawn at their own size.
std::vector<unsigned char> Bmp32(int w, int h, const std::vector<DWORD>& bottomUp) {
  std::vector<unsigned char> b;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(BYTE(v >> (8 * i)));
  };
  const uint32_t data = uint32_t(w) * h * 4;
  b.push_back('B');
  b.push_back('M');
  put(54 + data, 4), put(0, 4), put(54, 4);
  put(40, 4), put(w, 4), put(h, 4), put(1, 2), put(32, 2), put(0, 4), put(data, 4), put(0, 4), put(0, 4), put(0, 4),
      put(0, 4);
  for (DWORD p : bottomUp) put(p, 4);
  return b;
}

// A 3 x 2 picture of distinct, partly transparent pixels (memory order).
const std::vector<DWORD> kPicture = {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF, 0x10102030, 0xC0C08040};

struct Frame {
  CVokMemBlock block;
  Frame(int cx, int cy, DWORD fill = kBackground) {
    EXPECT_TRUE(block.Create(CSize(cx, cy)));
    for (int i = 0; i < cx * cy; ++i) block.GetAddress()[i] = VokColorFromDword(fill);
  }
  DWORD At(int x, int y) const { return VokColorToDword(block.GetAddress()[y * block.GetSize().cx + x]); }
  std::vector<DWORD> All() const {
    std::vector<DWORD> v;
    for (int i = 0; i < block.GetSize().cx * block.GetSize().cy; ++i) v.push_back(VokColorToDword(block.GetAddress()[i]));
    return v;
  }
};

class FlagDrawTest : public ::testing::Test {
protected:
  LibraryStateGuard library;
  TempDir dir;
  CVokFlagObj flag;
  // Kept pictures of one test are of no use to the next.
  void TearDown() override { vokflagdraw::DropKeptPictures(); }
  void SetUp() override {
    vokflagdraw::DropKeptPictures();
    WriteFileBytes(dir.File("pic.bmp"), Bmp32(3, 2, kPicture));
    flag.SrcMode = FLAG_SRC_PICFILE;
    flag.SrcPicFile = dir.WFile("pic.bmp");
    flag.MapMode = FLAG_MAP_PLANE;
  }
};
}  // namespace

// Which block pixels a 3 x 2 target paints in a 6 x 5 frame: the expected
// painted area is written out by hand for each case.
TEST_F(FlagDrawTest, TargetAndClipRectangles) {
  struct Case {
    const char* label;
    CRect rect;
    bool hasClip;
    RECT clip;
    RECT painted;  // block area that must hold picture pixels; empty for none
  } cases[] = {
      {"inside", {1, 1, 4, 3}, false, {}, {1, 1, 4, 3}},
      {"negative left and top", {-2, -1, 1, 1}, false, {}, {0, 0, 1, 1}},
      {"out right and bottom", {4, 4, 7, 6}, false, {}, {4, 4, 6, 5}},
      {"wholly outside", {10, 10, 13, 12}, false, {}, {0, 0, 0, 0}},
      {"wholly outside negative", {-3, -2, 0, 0}, false, {}, {0, 0, 0, 0}},
      {"clip inside the target", {1, 1, 4, 3}, true, {2, 1, 3, 2}, {2, 1, 3, 2}},
      {"clip over the block edge", {3, 2, 6, 4}, true, {4, 3, 9, 9}, {4, 3, 6, 4}},
      {"clip misses the block", {1, 1, 4, 3}, true, {7, 0, 9, 5}, {0, 0, 0, 0}},
      {"clip not normalised", {1, 1, 4, 3}, true, {4, 3, 1, 1}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Frame f(6, 5);
    EXPECT_EQ(flag.Draw(c.rect, MIXMODE(2), &f.block, c.hasClip ? &c.clip : nullptr), 1) << c.label;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool in = x >= c.painted.left && x < c.painted.right && y >= c.painted.top && y < c.painted.bottom;
        const DWORD expected = in ? kPicture[(y - c.rect.top) * 3 + (x - c.rect.left)] : kBackground;
        EXPECT_EQ(f.At(x, y), expected) << c.label << " at " << x << "," << y;
      }
  }
}

TEST_F(FlagDrawTest, NoPictureCases) {
  struct Case {
    const char* label;
    int srcMode;
    CString picFile;
    CRect rect;
    int result;
  } cases[] = {
      {"source mode 0 ignores the path", FLAG_SRC_NONE, dir.WFile("pic.bmp"), {0, 0, 3, 2}, 1},
      {"missing file", FLAG_SRC_PICFILE, dir.WFile("gone.bmp"), {0, 0, 3, 2}, 0},
      {"empty path", FLAG_SRC_PICFILE, CString(), {0, 0, 3, 2}, 0},
      {"not a picture", FLAG_SRC_PICFILE, dir.WFile("junk.bmp"), {0, 0, 3, 2}, 0},
      {"library flag, library closed", FLAG_SRC_LIBRARY, CString(), {0, 0, 3, 2}, 0},
      {"zero width", FLAG_SRC_PICFILE, dir.WFile("pic.bmp"), {2, 0, 2, 2}, 0},
      {"negative height", FLAG_SRC_PICFILE, dir.WFile("pic.bmp"), {0, 2, 3, 0}, 0},
      {"both negative", FLAG_SRC_PICFILE, dir.WFile("pic.bmp"), {3, 2, 0, 0}, 0},
      {"size beyond 32 bits", FLAG_SRC_PICFILE, dir.WFile("pic.bmp"), {INT32_MIN, 0, INT32_MAX, 2}, 0},
  };
  WriteFileText(dir.File("junk.bmp"), "BM this is no bitmap");
  const auto live = afxtest::GetMemoryCounters().globalBlocksLive;
  for (const Case& c : cases) {
    Frame f(6, 5);
    const auto before = f.All();
    flag.SrcMode = c.srcMode;
    flag.SrcPicFile = c.picFile;
    EXPECT_EQ(flag.Draw(c.rect, MIXMODE(2), &f.block, nullptr), c.result) << c.label;
    EXPECT_EQ(f.All(), before) << c.label;
  }
  EXPECT_EQ(afxtest::GetMemoryCounters().globalBlocksLive, live);
}

TEST_F(FlagDrawTest, LibraryFlagDrawsItsEntryPicture) {
  WriteFileBytes(dir.File("Sub1/chn.bmp"), Bmp32(3, 2, kPicture));
  VokFlagLibraryTestAccess::SetOpen(TRUE, dir.WPath() + u"\\");
  VokFlagLibraryTestAccess::Add(0, u"CHN", u"chn.bmp");
  flag.SrcMode = FLAG_SRC_LIBRARY;
  flag.SrcLibID = u"chn";
  Frame f(3, 2);
  ASSERT_EQ(flag.Draw(CRect(0, 0, 3, 2), MIXMODE(2), &f.block, nullptr), 1);
  EXPECT_EQ(f.All(), kPicture);
}

TEST_F(FlagDrawTest, FailedAllocationsLeaveTheBlockAlone) {
  // The first allocation is the scaled picture, the second the waved one.
  for (int skip : {0, 1}) {
    flag.MapMode = skip ? FLAG_MAP_WAVE : FLAG_MAP_PLANE;
    Frame f(6, 5);
    const auto before = f.All();
    const auto live = afxtest::GetMemoryCounters().globalBlocksLive;
    afxtest::FailGlobalAlloc(1, skip);
    EXPECT_EQ(flag.Draw(CRect(0, 0, 3, 2), MIXMODE(2), &f.block, nullptr), 0) << skip;
    afxtest::ResetAllocFaults();
    EXPECT_EQ(f.All(), before) << skip;
    EXPECT_EQ(afxtest::GetMemoryCounters().globalBlocksLive, live) << skip;
  }
}

// Mix 0 hands (picture, frame) to the mixing service, mix 1 (frame,
// picture); every other value copies the picture, alpha included.
TEST_F(FlagDrawTest, MixModes) {
  const DWORD under = 0x80336699;
  for (int mode : {0, 1, 2, 5, -1}) {
    Frame f(3, 2, under);
    ASSERT_EQ(flag.Draw(CRect(0, 0, 3, 2), MIXMODE(mode), &f.block, nullptr), 1);
    for (int i = 0; i < 6; ++i) {
      const tagCOLOR32 s = VokColorFromDword(kPicture[i]), d = VokColorFromDword(under);
      const DWORD expected = mode == 0   ? VokColorToDword(VokPublicMixColor(s, d, 1))
                             : mode == 1 ? VokColorToDword(VokPublicMixColor(d, s, 1))
                                         : kPicture[i];
      EXPECT_EQ(f.At(i % 3, i / 3), expected) << "mode " << mode << " pixel " << i;
    }
  }
  // The two orders really differ on these pixels.
  EXPECT_NE(VokColorToDword(VokPublicMixColor(VokColorFromDword(kPicture[0]), VokColorFromDword(under), 1)),
            VokColorToDword(VokPublicMixColor(VokColorFromDword(under), VokColorFromDword(kPicture[0]), 1)));
}

// Ball and the Flares paint flat; Wave paints the waved picture, its
// transparent rows included.
TEST_F(FlagDrawTest, MapModes) {
  std::vector<DWORD> red(40, 0xFFFF8040);
  WriteFileBytes(dir.File("red.bmp"), Bmp32(4, 10, red));
  flag.SrcPicFile = dir.WFile("red.bmp");
  for (int map : {0, 2, 3, 4}) {
    flag.MapMode = map;
    Frame f(4, 10);
    ASSERT_EQ(flag.Draw(CRect(0, 0, 4, 10), MIXMODE(2), &f.block, nullptr), 1);
    EXPECT_EQ(f.All(), red) << "map " << map;
  }
  flag.MapMode = FLAG_MAP_WAVE;
  Frame f(4, 10);
  ASSERT_EQ(flag.Draw(CRect(0, 0, 4, 10), MIXMODE(2), &f.block, nullptr), 1);
  // Picture row 0 is memory row 9: column 1 is transparent there, and the
  // transparent pixel replaced the background.
  EXPECT_EQ(f.At(1, 9), 0x00000000u);
  EXPECT_EQ(f.At(0, 9), 0x001B1B1Bu);
  EXPECT_EQ(f.At(1, 5), 0xFF994C26u);
  EXPECT_EQ(f.At(0, 0), 0x0AFF8D54u);
}

// A frame of more than 2^31 pixels: the row offset top * cx no longer fits
// 32 bits. The block is reserved address space, touched only where painted.
TEST_F(FlagDrawTest, OffsetsBeyondThirtyTwoBits) {
  const LONG cx = 65536, cy = 40000;
  const size_t bytes = size_t(cx) * cy * 4;
  void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mem == MAP_FAILED) GTEST_SKIP() << "cannot reserve a large frame here";
  CVokMemBlock block;
  block.Attach(static_cast<tagCOLOR32*>(mem), CSize(cx, cy));
  const LONG top = 39000, left = 65000;
  ASSERT_EQ(flag.Draw(CRect(left, top, left + 3, top + 2), MIXMODE(2), &block, nullptr), 1);
  const tagCOLOR32* p = static_cast<tagCOLOR32*>(mem);
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(VokColorToDword(p[size_t(top + r) * cx + left + k]), kPicture[r * 3 + k]) << r << "," << k;
  block.Release();
  munmap(mem, bytes);
}

namespace {
// A picture of noise with every kind of alpha, so that scaling, waving and
// mixing all have something to get wrong.
std::vector<DWORD> NoisePicture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<DWORD> v(size_t(w) * h);
  const DWORD alphas[] = {0x00000000u, 0xFF000000u, 0x80000000u, 0x01000000u, 0xFE000000u};
  for (DWORD& p : v) p = (DWORD(rng()) & 0x00FFFFFFu) | alphas[rng() % 5];
  return v;
}

// What Draw painted before it prepared only the visible part: the whole
// target prepared, then every pixel inside the block and the clip mixed one
// at a time through the per-pixel rule.
std::vector<DWORD> WholeThenClip(const CString& path, int mapMode, int mix, CRect rect, const RECT* pClip, int cx, int cy,
                                 DWORD fill) {
  std::vector<DWORD> frame(size_t(cx) * cy, fill);
  const LONGLONG w = LONGLONG(rect.right) - rect.left, h = LONGLONG(rect.bottom) - rect.top;
  tagCOLOR32* picture = PreparePicture(path, CSize(LONG(w), LONG(h)), mapMode);
  if (!picture) return {};
  CRect clip(0, 0, cx, cy);
  if (pClip) IntersectRect(&clip, &clip, pClip);
  for (LONGLONG r = 0; r < h; ++r)
    for (LONGLONG k = 0; k < w; ++k) {
      const LONGLONG x = rect.left + k, y = rect.top + r;
      if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
      const tagCOLOR32 s = picture[r * w + k], d = VokColorFromDword(frame[size_t(y * cx + x)]);
      const tagCOLOR32 m = mix == 0 ? VokPublicMixColor(s, d, 1) : mix == 1 ? VokPublicMixColor(d, s, 1) : s;
      frame[size_t(y * cx + x)] = VokColorToDword(m);
    }
  GlobalFree(picture);
  return frame;
}
}  // namespace

// Draw prepares only the part of the target that the clip area shows; the
// frame must come out as when the whole target was prepared and clipped.
// The table has targets that stick out on every side, a huge one around a
// small frame, ones that just touch the frame or the clip (one row or
// column in, or none), and clip rectangles inside and across the frame.
TEST_F(FlagDrawTest, TheVisiblePartGivesTheBytesOfTheWholeTargetClipped) {
  const int cx = 64, cy = 48;
  WriteFileBytes(dir.File("noise.bmp"), Bmp32(37, 23, NoisePicture(37, 23, 7)));
  flag.SrcPicFile = dir.WFile("noise.bmp");
  struct Case {
    const char* label;
    CRect rect;
    bool hasClip;
    RECT clip;
  } cases[] = {
      {"the frame", {0, 0, cx, cy}, false, {}},
      {"inside", {5, 7, 50, 40}, false, {}},
      {"out on every side", {-9, -13, cx + 11, cy + 5}, false, {}},
      {"huge, around the frame", {-1000, -800, cx + 1000, cy + 800}, false, {}},
      {"huge, clipped inside", {-1000, -800, cx + 1000, cy + 800}, true, {10, 12, 30, 20}},
      {"one column in on the left", {-40, 3, 1, 40}, false, {}},
      {"one column in on the right", {cx - 1, 3, cx + 40, 40}, false, {}},
      {"one row in at the top", {3, -30, 60, 1}, false, {}},
      {"one row in at the bottom", {3, cy - 1, 60, cy + 30}, false, {}},
      {"just left of the frame", {-40, 3, 0, 40}, false, {}},
      {"just below the frame", {3, cy, 60, cy + 30}, false, {}},
      {"clip across the frame's edge", {-20, -20, 40, 40}, true, {-5, 10, 20, 100}},
      {"clip touching the target", {10, 10, 30, 30}, true, {30, 0, 40, 48}},
      {"clip one pixel of the target", {10, 10, 30, 30}, true, {29, 29, 40, 40}},
  };
  for (int map : {FLAG_MAP_PLANE, FLAG_MAP_WAVE})
    for (int mix : {0, 1, 2})
      for (const Case& c : cases) {
        flag.MapMode = map;
        const DWORD fill = 0x80336699;
        const RECT* clip = c.hasClip ? &c.clip : nullptr;
        const std::vector<DWORD> expected = WholeThenClip(flag.SrcPicFile, map, mix, c.rect, clip, cx, cy, fill);
        ASSERT_FALSE(expected.empty()) << c.label;
        // Twice: the first frame prepares the part, the second uses it kept.
        for (int frame = 0; frame < 2; ++frame) {
          Frame f(cx, cy, fill);
          ASSERT_EQ(flag.Draw(c.rect, MIXMODE(mix), &f.block, clip), 1) << c.label;
          EXPECT_EQ(f.All(), expected) << c.label << " map " << map << " mix " << mix << " frame " << frame;
        }
      }
}

// A flag drawn again at the same place uses what it prepared: no picture is
// decoded, scaled or waved, and no block allocated, for the next frames.
TEST_F(FlagDrawTest, AStillFlagIsPreparedOnce) {
  WriteFileBytes(dir.File("noise.bmp"), Bmp32(37, 23, NoisePicture(37, 23, 11)));
  flag.SrcPicFile = dir.WFile("noise.bmp");
  for (int map : {FLAG_MAP_PLANE, FLAG_MAP_WAVE}) {
    flag.MapMode = map;
    Frame f(64, 48);
    ASSERT_EQ(flag.Draw(CRect(-5, 3, 70, 40), MIXMODE(0), &f.block, nullptr), 1);
    const auto allocations = afxtest::GetMemoryCounters().globalBlocksTotal;
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(flag.Draw(CRect(-5, 3, 70, 40), MIXMODE(0), &f.block, nullptr), 1);
    EXPECT_EQ(afxtest::GetMemoryCounters().globalBlocksTotal, allocations) << "map " << map;
  }
  EXPECT_EQ(vokflagdraw::KeptCountForTesting(), 2u);
  // The bound holds whatever the number of places drawn at.
  Frame f(64, 48);
  for (int i = 0; i < int(vokflagdraw::kKeptEntries) + 4; ++i)
    ASSERT_EQ(flag.Draw(CRect(0, 0, 10 + i, 10), MIXMODE(2), &f.block, nullptr), 1);
  EXPECT_EQ(vokflagdraw::KeptCountForTesting(), vokflagdraw::kKeptEntries);
  EXPECT_LE(vokflagdraw::KeptBytesForTesting(), vokflagdraw::kKeptBytes);
}

// A picture file that changed shows on the very next frame: rewritten with
// another size, rewritten with the same size, replaced by another file
// whose modification time was set back to the old one's, and rewritten in
// place with its old modification time.
TEST_F(FlagDrawTest, AChangedPictureFileShowsOnTheNextFrame) {
  const std::string path = dir.File("flag.bmp");
  flag.SrcPicFile = dir.WFile("flag.bmp");
  auto drawn = [&] {
    Frame f(3, 2);
    EXPECT_EQ(flag.Draw(CRect(0, 0, 3, 2), MIXMODE(2), &f.block, nullptr), 1);
    return f.All();
  };
  WriteFileBytes(path, Bmp32(3, 2, kPicture));
  EXPECT_EQ(drawn(), kPicture);
  // A picture of twice the size, scaled down: another size of file.
  const std::vector<DWORD> grey(24, 0xFF808080);
  WriteFileBytes(path, Bmp32(6, 4, grey));
  EXPECT_EQ(drawn(), std::vector<DWORD>(6, 0xFF808080));
  const std::vector<DWORD> white(24, 0xFFFFFFFF);
  // The same size of file, rewritten in place. The file system's clock
  // moves in ticks of some milliseconds, so the test moves the time on as a
  // later edit would.
  struct stat now;
  ASSERT_EQ(stat(path.c_str(), &now), 0);
  WriteFileBytes(path, Bmp32(6, 4, white));
  struct timespec later[2] = {now.st_atim, now.st_mtim};
  later[1].tv_nsec = (later[1].tv_nsec + 1) % 1000000000;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  EXPECT_EQ(drawn(), std::vector<DWORD>(6, 0xFFFFFFFF));
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  const std::string other = dir.File("other.bmp");
  WriteFileBytes(other, Bmp32(3, 2, kPicture));
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);  // a new inode, the old time
  EXPECT_EQ(drawn(), kPicture);
  // Rewritten in place with the same size and given its old modification
  // time back, as copy tools and archivers do: only the change time tells.
  // It moves in the file system's ticks, so the time is set back until it
  // has moved on.
  struct stat old, rewritten;
  ASSERT_EQ(stat(path.c_str(), &old), 0);
  const std::vector<DWORD> red(6, 0xFFFF0000);
  WriteFileBytes(path, Bmp32(3, 2, red));
  const struct timespec oldTimes[2] = {old.st_atim, old.st_mtim};
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), oldTimes, 0), 0);
    ASSERT_EQ(stat(path.c_str(), &rewritten), 0);
    if (rewritten.st_ctim.tv_sec != old.st_ctim.tv_sec || rewritten.st_ctim.tv_nsec != old.st_ctim.tv_nsec) break;
    usleep(1000);
  }
  ASSERT_EQ(rewritten.st_ino, old.st_ino);
  ASSERT_EQ(rewritten.st_size, old.st_size);
  ASSERT_EQ(rewritten.st_mtim.tv_nsec, old.st_mtim.tv_nsec);
  ASSERT_EQ(rewritten.st_mtim.tv_sec, old.st_mtim.tv_sec);
  EXPECT_EQ(drawn(), red);
}
