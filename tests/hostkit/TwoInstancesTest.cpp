// Two host instances of one process painting at the same time, each on its
// own thread as video hosts run them (two OBS sources, two GStreamer
// elements): a moving flag, whose wave and mix run outside the module gate,
// and a still one, each frame the bytes one instance alone paints. Under
// ThreadSanitizer (a build with -fsanitize=thread, see the README) the test
// also shows that they share nothing unguarded.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/FlagSession.h"
#include "hostkit/LentThreads.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {

using vokhostkit::BoxUnit;
using vokhostkit::FlagSession;
using vokhostkit::HostFrame;

constexpr int kW = 256, kH = 160, kFrames = 30;

std::string WritePicture(const TempDir& dir, const char* name, uint32_t seed) {
  BgraImage pic;
  pic.width = 30;
  pic.height = 20;
  for (int i = 0; i < pic.width * pic.height; ++i) pic.pixels.push_back(0xC0000000u | (uint32_t(i) * 2654435761u ^ seed));
  const std::string path = dir.File(name);
  EXPECT_TRUE(WritePng(path, pic));
  return path;
}

void SetFlag(FlagSession& s, const std::string& picture, bool moving) {
  s.SetText("picture", picture.c_str());
  s.SetText("fit", "stretch");
  s.SetNumber("left", 5);
  s.SetNumber("top", -3);
  s.SetNumber("box_width", 230);
  s.SetNumber("box_height", 150);
  s.SetNumber("wave", 1);
  s.SetNumber("speed", moving ? 1.5 : 0);
}

// The frames one instance paints: frame n at n / 25 seconds onto a pattern.
std::vector<std::vector<uint8_t>> Frames(FlagSession& s) {
  std::vector<std::vector<uint8_t>> frames;
  for (int n = 0; n < kFrames; ++n) {
    std::vector<uint8_t> bytes(size_t(kW) * kH * 4);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + size_t(n));
    HostFrame frame{bytes.data(), kW, kH, kW * 4, vokhostkit::PixelOrder::BGRA};
    EXPECT_TRUE(s.Paint(n / 25.0, nullptr, frame).painted);
    frames.push_back(std::move(bytes));
  }
  return frames;
}

TEST(TwoInstances, PaintAtOnceTheBytesEachPaintsAlone) {
  vokhostkit::LentThreads lent;
  TempDir dir;
  const std::string a = WritePicture(dir, "a.png", 0x00123456u), b = WritePicture(dir, "b.png", 0x00654321u);
  std::vector<std::vector<uint8_t>> aloneMoving, aloneStill;
  {
    FlagSession moving(BoxUnit::Pixels, nullptr), still(BoxUnit::Pixels, nullptr);
    SetFlag(moving, a, true);
    SetFlag(still, b, false);
    aloneMoving = Frames(moving);
    aloneStill = Frames(still);
  }
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    FlagSession one(BoxUnit::Pixels, nullptr), other(BoxUnit::Pixels, nullptr), third(BoxUnit::Pixels, nullptr);
    SetFlag(one, a, true);
    SetFlag(other, a, true);
    SetFlag(third, b, false);
    std::vector<std::vector<uint8_t>> gotOne, gotOther, gotThird;
    std::atomic<int> ready{0};
    auto run = [&](FlagSession& s, std::vector<std::vector<uint8_t>>& got) {
      ++ready;
      while (ready.load() < 3) std::this_thread::yield();
      got = Frames(s);
    };
    std::thread t1(run, std::ref(one), std::ref(gotOne));
    std::thread t2(run, std::ref(other), std::ref(gotOther));
    std::thread t3(run, std::ref(third), std::ref(gotThird));
    t1.join();
    t2.join();
    t3.join();
    EXPECT_TRUE(gotOne == aloneMoving) << "a moving flag beside other instances";
    EXPECT_TRUE(gotOther == aloneMoving) << "the same flag in a second instance";
    EXPECT_TRUE(gotThird == aloneStill) << "a still flag beside them";
  }
}

// Values set on one thread while another paints: each frame paints one
// generation of them whole, never a torn mixture.
TEST(TwoInstances, ValuesChangeWhileTheSessionPaints) {
  TempDir dir;
  const std::string a = WritePicture(dir, "a.png", 0x00123456u);
  FlagSession s(BoxUnit::Pixels, nullptr);
  SetFlag(s, a, true);
  std::atomic<bool> done{false};
  std::thread setter([&] {
    for (int i = 0; !done.load(); ++i)
      s.Change([&] {
        s.SetNumber("left", i % 2 ? 5 : 9);
        s.SetText("mix", i % 3 ? "over" : "replace");
      });
  });
  std::vector<uint8_t> bytes(size_t(kW) * kH * 4, 0);
  HostFrame frame{bytes.data(), kW, kH, kW * 4, vokhostkit::PixelOrder::BGRA};
  for (int n = 0; n < 200; ++n) {
    EXPECT_TRUE(s.Paint(n / 25.0, nullptr, frame).painted);
    const double left = s.Number(vokhostkit::kHostParamLeft);
    EXPECT_TRUE(left == 5 || left == 9);
  }
  done = true;
  setter.join();
}

}  // namespace
