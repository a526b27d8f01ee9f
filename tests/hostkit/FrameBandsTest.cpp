// A frame painted on the threads a host lends (the wave's columns, the mix
// and the host's row turn-over each in bands) against the same frame painted
// on one thread, byte for byte: sizes, clips, pitches, byte orders, mixes,
// still and moving waves, with the host's input in the frame or apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hostapi/VokThreads.h"
#include "hostkit/FlagHost.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {

using vokhostkit::FlagPainter;
using vokhostkit::FlagSettings;
using vokhostkit::HostFrame;
using vokhostkit::PixelBox;
using vokhostkit::PixelOrder;

// A picture whose pixels all differ, some partly transparent.
std::string WritePicture(const TempDir& dir) {
  BgraImage pic;
  pic.width = 37;
  pic.height = 23;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      pic.pixels.push_back(uint32_t(((x * 31 + y * 17) % 256) << 24 | (x * 7) << 16 | (y * 11) << 8 | (250 - x * 5)));
  const std::string path = dir.File("flag.png");
  EXPECT_TRUE(WritePng(path, pic));
  return path;
}

struct Case {
  const char* label;
  int w, h, pad;
  PixelOrder order;
  PixelBox box;
  bool wave;
  double speed;
  MIXMODE mix;
};

// The frame after one Paint at 1.3 s, from a pattern, with `threads` lent;
// `apart` hands the pattern over as an input apart from a frame of rubbish.
std::vector<uint8_t> Painted(const Case& c, const std::string& picture, int threads, bool apart = false) {
  VokPublicLendThreads(threads);
  const std::ptrdiff_t pitch = std::ptrdiff_t(c.w) * 4 + c.pad;
  std::vector<uint8_t> input(size_t(pitch) * size_t(c.h));
  for (size_t i = 0; i < input.size(); ++i) input[i] = uint8_t(i * 13 + i / 4099);
  std::vector<uint8_t> bytes = input;
  if (apart) std::fill(bytes.begin(), bytes.end(), uint8_t(0xA5));
  HostFrame frame{bytes.data(), c.w, c.h, pitch, c.order};
  FlagSettings s;
  s.picture = picture;
  s.wave = c.wave;
  s.speed = c.speed;
  s.mix = c.mix;
  s.fit = PictureFit::Stretch;
  FlagPainter painter;
  EXPECT_TRUE(painter.Paint(s, c.box, 1.3, apart ? input.data() : nullptr, frame).painted) << c.label;
  // The padding after each row is the host's: an input apart leaves it.
  if (apart)
    for (int y = 0; y < c.h; ++y)
      for (int k = 0; k < c.pad; ++k) bytes[size_t(y * pitch + c.w * 4 + k)] = input[size_t(y * pitch + c.w * 4 + k)];
  VokPublicLendThreads(0);
  return bytes;
}

TEST(FrameBands, EveryNumberOfThreadsPaintsTheBytesOfOne) {
  TempDir dir;
  const std::string picture = WritePicture(dir);
  const Case cases[] = {
      {"full frame, moving, over", 640, 400, 0, PixelOrder::BGRA, {0, 0, 640, 400}, true, 1.0, MIXMODE_OVER},
      {"full frame, moving, under, RGBA, padded", 500, 300, 12, PixelOrder::RGBA, {0, 0, 500, 300}, true, 0.7,
       MIXMODE_UNDER},
      {"sticking out, moving, replace", 611, 397, 4, PixelOrder::BGRA, {-50, 30, 700, 420}, true, -0.4,
       MIXMODE(MIXMODE_REPLACE)},
      {"still wave, clipped by the frame", 700, 350, 0, PixelOrder::RGBA, {100, -20, 650, 300}, true, 0.0,
       MIXMODE_OVER},
      {"flat, over", 640, 480, 8, PixelOrder::BGRA, {3, 5, 630, 470}, false, 0.0, MIXMODE_OVER},
      {"too small to split", 100, 60, 0, PixelOrder::BGRA, {10, 10, 80, 40}, true, 1.0, MIXMODE_OVER},
      {"tall and narrow", 37, 3001, 0, PixelOrder::BGRA, {0, 0, 37, 3001}, true, 1.0, MIXMODE_OVER},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> one = Painted(c, picture, 1);
    for (int threads : {1, 2, 3, 8}) {
      if (threads > 1) {
        EXPECT_TRUE(one == Painted(c, picture, threads)) << c.label << " on " << threads << " threads";
      }
      EXPECT_TRUE(one == Painted(c, picture, threads, true)) << c.label << ", input apart, on " << threads << " threads";
    }
  }
}

// A flag that cannot be painted leaves the host's input in the frame.
TEST(FrameBands, AFailureWithAnInputApartLeavesTheInput) {
  const int w = 640, h = 360;
  std::vector<uint8_t> input(size_t(w) * h * 4);
  for (size_t i = 0; i < input.size(); ++i) input[i] = uint8_t(i * 7);
  for (bool wave : {false, true}) {
    std::vector<uint8_t> bytes(input.size(), 0xA5);
    HostFrame frame{bytes.data(), w, h, w * 4, PixelOrder::BGRA};
    FlagSettings s;
    s.picture = "no/such/picture.png";
    s.wave = wave;
    s.speed = 1.0;
    FlagPainter painter;
    VokPublicLendThreads(3);
    EXPECT_FALSE(painter.Paint(s, PixelBox{0, 0, w, h}, 0.5, input.data(), frame).painted);
    VokPublicLendThreads(0);
    EXPECT_TRUE(bytes == input) << "wave " << wave;
  }
}

}  // namespace
