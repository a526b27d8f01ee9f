// The painter every host paints through, against the module's own Draw into
// a whole bottom-up frame (as vokflag painted before there was a host kit):
// the same pixels whatever the host's pitch and byte order, and nothing
// touched outside the box's window, padding included.
#include "hostkit/FlagHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "flag/VokFlagObj.h"
#include "hostapi/VokMemBlock.h"
#include "hostkit/MovingFlag.h"
#include "platform/MemoryFaults.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace {

using vokhostkit::FlagPainter;
using vokhostkit::FlagSettings;
using vokhostkit::HostFrame;
using vokhostkit::PixelBox;
using vokhostkit::PixelOrder;

constexpr int kW = 23, kH = 17;

// A 9 x 6 picture whose every pixel differs, some partly transparent, so a
// wrong row, column, channel order or mix shows.
std::string WritePicture(const TempDir& dir) {
  BgraImage pic;
  pic.width = 9;
  pic.height = 6;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      pic.pixels.push_back(uint32_t(((x * 31 + y * 17) % 256) << 24 | (x * 28) << 16 | (y * 40) << 8 | (200 - x * 9)));
  const std::string path = dir.File("flag.png");
  EXPECT_TRUE(WritePng(path, pic));
  return path;
}

uint32_t PatternPixel(int x, int y) { return 0x80000000u + uint32_t(x) * 0x00010307u + uint32_t(y) * 0x00050201u; }

// The frame as the module paints it before a host kit: the whole frame as
// one bottom-up block, the box's rows turned into the block's, Draw at the
// phase. Returned top-down, 0xAARRGGBB.
std::vector<uint32_t> ModuleReference(const FlagSettings& s, PixelBox box, double seconds) {
  CVokMemBlock block;
  EXPECT_TRUE(block.Create(CSize(kW, kH)));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) block.GetAddress()[(kH - 1 - y) * kW + x] = VokColorFromDword(PatternPixel(x, y));
  CVokFlagObj flag;
  flag.SrcMode = FLAG_SRC_PICFILE;
  flag.SrcPicFile = CString::FromUtf8(s.picture);
  flag.MapMode = s.wave ? FLAG_MAP_WAVE : FLAG_MAP_PLANE;
  CRect rect(LONG(box.left), LONG(kH - (box.top + box.height)), LONG(box.left + box.width), LONG(kH - box.top));
  if (s.fit == PictureFit::Contain) {
    const CRect fitted = ContainRect(CRect(LONG(box.left), LONG(box.top), LONG(box.left + box.width),
                                           LONG(box.top + box.height)),
                                     CSize(9, 6));
    rect = CRect(fitted.left, kH - fitted.bottom, fitted.right, kH - fitted.top);
  }
  EXPECT_TRUE(DrawFlagAt(flag, rect, s.mix, &block, nullptr, WavePhaseAt(seconds, s.speed)));
  std::vector<uint32_t> out(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const tagCOLOR32 c = block.GetAddress()[(kH - 1 - y) * kW + x];
      out[size_t(y) * kW + x] = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
  return out;
}

// A host's frame of kW x kH in `order`, `pad` bytes after each row, holding
// the pattern and a marker in the padding.
struct OwnFrame {
  OwnFrame(PixelOrder order, int pad) : pitch(kW * 4 + pad), bytes(size_t(pitch) * kH, 0xA5) {
    frame = HostFrame{bytes.data(), kW, kH, pitch, order};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) Set(x, y, PatternPixel(x, y));
  }
  uint8_t* At(int x, int y) { return bytes.data() + size_t(y) * pitch + size_t(x) * 4; }
  void Set(int x, int y, uint32_t argb) {
    uint8_t* p = At(x, y);
    const uint8_t b = uint8_t(argb), g = uint8_t(argb >> 8), r = uint8_t(argb >> 16), a = uint8_t(argb >> 24);
    if (frame.order == PixelOrder::BGRA) p[0] = b, p[1] = g, p[2] = r, p[3] = a;
    else p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
  uint32_t Get(int x, int y) {
    const uint8_t* p = At(x, y);
    if (frame.order == PixelOrder::BGRA) return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> v;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) v.push_back(Get(x, y));
    return v;
  }
  std::ptrdiff_t pitch;
  std::vector<uint8_t> bytes;
  HostFrame frame;
};

TEST(FlagPainter, PaintsTheModulesPixelsInAnyPitchAndOrder) {
  TempDir dir;
  const std::string picture = WritePicture(dir);
  struct Case {
    const char* label;
    PixelBox box;
    bool wave;
    double speed, seconds;
    PictureFit fit;
    MIXMODE mix;
  } const cases[] = {
      {"flat, inside, over", {3, 2, 12, 9}, false, 0, 0, PictureFit::Stretch, MIXMODE_OVER},
      {"flat, out on the top left, under", {-4, -3, 12, 9}, false, 0, 0, PictureFit::Stretch, MIXMODE_UNDER},
      {"still wave, out on the bottom right, replace", {15, 10, 14, 11}, true, 0, 0, PictureFit::Stretch,
       MIXMODE_REPLACE},
      {"moving wave at 0.37 s", {2, 1, 18, 14}, true, 1.5, 0.37, PictureFit::Stretch, MIXMODE_OVER},
      {"contain in a tall box", {5, 0, 8, 17}, false, 0, 0, PictureFit::Contain, MIXMODE_OVER},
      {"contain, moving, out on the left", {-6, 3, 20, 8}, true, -2, 1.1, PictureFit::Contain, MIXMODE_OVER},
  };
  for (const Case& c : cases) {
    FlagSettings s;
    s.picture = picture;
    s.wave = c.wave;
    s.speed = c.speed;
    s.fit = c.fit;
    s.mix = c.mix;
    const std::vector<uint32_t> expected = ModuleReference(s, c.box, c.seconds);
    for (PixelOrder order : {PixelOrder::BGRA, PixelOrder::RGBA})
      for (int pad : {0, 12}) {
        OwnFrame own(order, pad);
        const std::vector<uint8_t> before = own.bytes;
        FlagPainter painter;
        const vokhostkit::PaintResult r = painter.Paint(s, c.box, c.seconds, own.frame);
        ASSERT_TRUE(r.painted) << c.label << ": " << r.reason;
        EXPECT_EQ(r.reason, "") << c.label;
        EXPECT_EQ(own.Pixels(), expected) << c.label << ", order " << int(order) << ", pad " << pad;
        EXPECT_NE(own.Pixels(), OwnFrame(order, pad).Pixels()) << c.label << ": nothing was painted";
        // Rows the box does not cover and every padding byte stay as they
        // were.
        for (int y = 0; y < kH; ++y) {
          const bool boxRow = y >= c.box.top && y < c.box.top + c.box.height;
          for (std::ptrdiff_t i = boxRow ? kW * 4 : 0; i < own.pitch; ++i)
            ASSERT_EQ(own.bytes[size_t(y * own.pitch + i)], before[size_t(y * own.pitch + i)])
                << c.label << ": row " << y << " byte " << i;
        }
      }
  }
}

// A flag that cannot be painted leaves the frame alone and says why in one
// line, naming the flag; the detail names what a host that names the flag
// itself prints.
TEST(FlagPainter, AFailureLeavesTheFrameAndSaysWhy) {
  TempDir dir;
  std::ofstream(dir.File("notes.png")) << "not a picture at all\n";
  struct Case {
    const char* label;
    std::string picture;
    PixelBox box;
    std::string reason, detail;
  } const cases[] = {
      {"missing file", dir.File("none.png"), {1, 1, 5, 5},
       "the picture \"" + dir.File("none.png") + "\" could not be painted: picture file not found",
       dir.File("none.png") + ": picture file not found"},
      {"not a picture", dir.File("notes.png"), {1, 1, 5, 5},
       "the picture \"" + dir.File("notes.png") + "\" could not be painted: not a picture",
       dir.File("notes.png") + ": not a picture"},
      {"outside the frame, still checked", dir.File("none.png"), {-50, 2, 5, 5},
       "the picture \"" + dir.File("none.png") + "\" could not be painted: picture file not found",
       dir.File("none.png") + ": picture file not found"},
      {"an empty box", dir.File("none.png"), {1, 1, 0, 5},
       "the picture \"" + dir.File("none.png") + "\" is not painted: the target rectangle is empty",
       "the target rectangle is empty"},
      {"a side beyond 32 bits", dir.File("none.png"), {0, 0, 1LL << 32, 5},
       "the picture \"" + dir.File("none.png") +
           "\" is not painted: a side of the target rectangle is larger than 2147483647 pixels",
       "a side of the target rectangle is larger than 2147483647 pixels"},
  };
  for (const Case& c : cases) {
    FlagSettings s;
    s.picture = c.picture;
    OwnFrame own(PixelOrder::BGRA, 8);
    const std::vector<uint8_t> before = own.bytes;
    FlagPainter painter;
    const vokhostkit::PaintResult r = painter.Paint(s, c.box, 0, own.frame);
    EXPECT_FALSE(r.painted) << c.label;
    EXPECT_EQ(r.reason.rfind(c.reason, 0), 0u) << c.label << ": " << r.reason;
    EXPECT_EQ(r.detail.rfind(c.detail, 0), 0u) << c.label << ": " << r.detail;
    EXPECT_EQ(r.reason.find('\n'), std::string::npos) << c.label;
    EXPECT_EQ(own.bytes, before) << c.label;
  }
  // A frame the painter cannot use is refused, not read.
  FlagSettings s;
  s.picture = dir.File("notes.png");
  HostFrame narrow{nullptr, kW, kH, kW * 4, PixelOrder::BGRA};
  EXPECT_FALSE(FlagPainter().Paint(s, {0, 0, 4, 4}, 0, narrow).painted);
  std::vector<uint8_t> bytes(size_t(kW) * kH * 4);
  HostFrame shortRows{bytes.data(), kW, kH, kW * 4 - 4, PixelOrder::BGRA};
  EXPECT_FALSE(FlagPainter().Paint(s, {0, 0, 4, 4}, 0, shortRows).painted);
}

// When the picture reads but memory runs out on the way, the line says so
// instead of naming no reason at all.
TEST(FlagPainter, RunningOutOfMemoryIsAReason) {
  TempDir dir;
  FlagSettings s;
  s.picture = WritePicture(dir);
  s.fit = PictureFit::Stretch;
  for (bool wave : {false, true}) {
    s.wave = wave;
    // A size of its own, so that no picture kept from another test serves.
    const PixelBox box{1, 1, wave ? 13 : 11, 7};
    OwnFrame own(PixelOrder::RGBA, 4);
    const std::vector<uint8_t> before = own.bytes;
    afxtest::FailGlobalAlloc(1000);
    const vokhostkit::PaintResult r = FlagPainter().Paint(s, box, 0, own.frame);
    afxtest::ResetAllocFaults();
    EXPECT_FALSE(r.painted) << "wave " << wave;
    EXPECT_NE(r.reason.find("could not be painted: "), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find("out of memory"), std::string::npos) << r.reason;
    EXPECT_EQ(own.bytes, before);
    EXPECT_TRUE(FlagPainter().Paint(s, box, 0, own.frame).painted) << "and paints once memory is back";
  }
}

// A still flag is unchanged while its settings, box and picture file are;
// a moving one never is.
TEST(FlagPainter, UnchangedFollowsSettingsBoxAndFile) {
  TempDir dir;
  const std::string path = dir.File("flag.bmp");
  auto write = [&](int w) {
    std::vector<unsigned char> bmp = MakeTinyBmp(w, 4, 0x123456);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
  };
  write(6);
  FlagSettings s;
  s.picture = path;
  const PixelBox box{2, 2, 10, 8};
  FlagPainter painter;
  EXPECT_FALSE(painter.Unchanged(s, box)) << "before any paint";
  OwnFrame own(PixelOrder::BGRA, 0);
  ASSERT_TRUE(painter.Paint(s, box, 0, own.frame).painted);
  EXPECT_TRUE(painter.Unchanged(s, box));
  EXPECT_FALSE(painter.Unchanged(s, PixelBox{3, 2, 10, 8})) << "another box";
  FlagSettings other = s;
  other.mix = MIXMODE_REPLACE;
  EXPECT_FALSE(painter.Unchanged(other, box)) << "other settings";
  other = s;
  other.wave = true;
  other.speed = 1;
  ASSERT_TRUE(painter.Paint(other, box, 0.5, own.frame).painted);
  EXPECT_FALSE(painter.Unchanged(other, box)) << "a moving wave";
  ASSERT_TRUE(painter.Paint(s, box, 0, own.frame).painted);
  write(7);
  EXPECT_FALSE(painter.Unchanged(s, box)) << "the file changed";
  s.picture = dir.File("none.png");
  EXPECT_FALSE(painter.Paint(s, box, 0, own.frame).painted);
  EXPECT_FALSE(painter.Unchanged(s, box)) << "after a failed paint";
}

TEST(ReasonOnce, SaysEachReasonOnceUntilReset) {
  vokhostkit::ReasonOnce once;
  EXPECT_TRUE(once.IsNew("a"));
  EXPECT_FALSE(once.IsNew("a"));
  EXPECT_TRUE(once.IsNew("b"));
  EXPECT_FALSE(once.IsNew("a"));
  once.Reset();
  EXPECT_TRUE(once.IsNew("a"));
}

}  // namespace
