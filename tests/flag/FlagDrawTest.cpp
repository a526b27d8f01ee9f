#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "flag/VokFlagObj.h"
#include "wave/WaveMap.h"
#include "module/host/VokMemBlock.h"
#include "module/host/VokPublicApi.h"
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
  void SetUp() override {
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
