// The flag session every host instance keeps: values by the table's index
// or name, checked once as they arrive; a new generation only for a real
// change; each line said once; the box in each host's unit; and a flag that
// fails tried again only when its picture changes or a second went by.
#include "hostkit/FlagSession.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/MemoryFaults.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {

using vokhostkit::BoxUnit;
using vokhostkit::FlagSession;
using vokhostkit::HostFrame;
using vokhostkit::PixelBox;

struct Said {
  std::vector<std::string> lines;
  std::function<void(const std::string&)> Reporter() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

TEST(FlagSession, ValuesAreCheckedOnceAndSaidOnce) {
  Said said;
  FlagSession s(BoxUnit::Fraction, said.Reporter());
  EXPECT_EQ(s.Text(vokhostkit::kHostParamFlag), "CHN") << "the table's defaults";
  EXPECT_EQ(s.Number(vokhostkit::kHostParamWidth), 0.3);

  const uint64_t g0 = s.Generation();
  EXPECT_TRUE(s.SetText("mix", "UNDER")) << "choices in any letter case";
  EXPECT_EQ(s.Text(vokhostkit::kHostParamMix), "UNDER");
  const uint64_t g1 = s.Generation();
  EXPECT_NE(g1, g0);
  EXPECT_TRUE(s.SetText(vokhostkit::kHostParamMix, "UNDER"));
  EXPECT_EQ(s.Generation(), g1) << "the same value again is no change (melt sets every value each frame)";

  struct Refused {
    const char* label;
    bool set;
  } const refused[] = {
      {"a choice the row lacks", s.SetText("fit", "cover")},
      {"the same again", s.SetText("fit", "cover")},
      {"speed not a number", s.SetNumber("speed", std::nan(""))},
      {"speed infinite", s.SetNumber("speed", std::numeric_limits<double>::infinity())},
      {"a text for a number", s.SetText("speed", "3")},
      {"a number for a text", s.SetNumber("flag", 1)},
      {"a name no row has", s.SetNumber("colour", 1)},
      {"an index outside the table", s.SetNumber(99, 1)},
  };
  for (const Refused& r : refused) EXPECT_FALSE(r.set) << r.label;
  EXPECT_EQ(s.Text(vokhostkit::kHostParamFit), "contain") << "the value in force is kept";
  EXPECT_EQ(s.Number(vokhostkit::kHostParamSpeed), 0);
  EXPECT_EQ(s.Generation(), g1) << "nothing refused is a change";
  ASSERT_EQ(said.lines.size(), 2u) << "the choice once, speed once (its line names the value kept)";
  EXPECT_EQ(said.lines[0], "unknown fit \"cover\" (contain or stretch); keeping \"contain\"");

  // A box that is not a number is taken (it paints nothing), a bool from 0.5.
  EXPECT_TRUE(s.SetNumber("left", std::nan("")));
  EXPECT_FALSE(s.Box(100, 50).has_value());
  EXPECT_TRUE(s.SetNumber("wave", 0.5));
  EXPECT_EQ(s.Number(vokhostkit::kHostParamWave), 1);
}

TEST(FlagSession, TheBoxIsInTheHostsUnit) {
  FlagSession fraction(BoxUnit::Fraction, nullptr);
  EXPECT_EQ(fraction.Box(200, 100), (PixelBox{10, 5, 60, 30})) << "the table's defaults: fractions of the frame";

  FlagSession pixels(BoxUnit::Pixels, nullptr);
  EXPECT_EQ(pixels.Box(200, 100), (PixelBox{0, 0, 200, 100})) << "GStreamer's defaults: 0 sides are the frame's";
  pixels.SetNumber("left", -7);
  pixels.SetNumber("box_width", 40);
  EXPECT_EQ(pixels.Box(200, 100), (PixelBox{-7, 0, 40, 100}));

  FlagSession source(BoxUnit::Source, nullptr);
  EXPECT_EQ(source.Number(vokhostkit::kHostParamWidth), 640) << "OBS's source side";
  EXPECT_EQ(source.Number(vokhostkit::kHostParamHeight), 400);
  source.SetNumber("box_width", 0);
  source.SetNumber("box_height", 100000);
  EXPECT_EQ(source.Number(vokhostkit::kHostParamWidth), 1) << "held to OBS's range";
  EXPECT_EQ(source.Number(vokhostkit::kHostParamHeight), 8192);
  EXPECT_EQ(source.Box(30, 20), (PixelBox{0, 0, 30, 20})) << "the flag fills the source";
}

// A flag that fails is asked of the module again only when its file changes
// or a second went by. A failure the file does not explain (memory ran out)
// waits for the clock; a file mended in place, even with its size and
// modification time kept, is tried at once (its change time moved).
TEST(FlagSession, AFailingFlagIsTriedAgainOnAChangeOrAfterASecond) {
  TempDir dir;
  BgraImage pic;
  pic.width = 4;
  pic.height = 3;
  pic.pixels.assign(12, 0xFF2040C0u);
  const std::string path = dir.File("flag.png");
  ASSERT_TRUE(WritePng(path, pic));

  Said said;
  FlagSession s(BoxUnit::Pixels, said.Reporter());
  double now = 100;
  s.SetClockForTesting([&] { return now; });
  s.SetText("picture", path.c_str());
  s.SetText("fit", "stretch");
  std::vector<uint8_t> pixels(16 * 12 * 4, 0);
  HostFrame frame{pixels.data(), 16, 12, 16 * 4, vokhostkit::PixelOrder::BGRA};
  afxtest::FailGlobalAlloc(1000);
  const vokhostkit::PaintResult first = s.Paint(0, nullptr, frame);
  afxtest::ResetAllocFaults();
  EXPECT_FALSE(first.painted);
  ASSERT_EQ(said.lines.size(), 1u);

  now += 0.5;
  const vokhostkit::PaintResult again = s.Paint(0.04, nullptr, frame);
  EXPECT_FALSE(again.painted) << "not tried again within the second";
  EXPECT_EQ(again.reason, said.lines[0]);
  EXPECT_EQ(said.lines.size(), 1u) << "said once";
  now += 0.6;
  EXPECT_TRUE(s.Paint(0.08, nullptr, frame).painted) << "tried again after a second";

  // Broken, then mended in place: same inode, size and modification time.
  std::vector<unsigned char> good = ReadFileBytes(path);
  std::vector<unsigned char> broken = good;
  broken[0] = 'X';  // no longer a PNG signature
  const std::string other = dir.File("other.png");
  WriteFileBytes(other, broken);
  s.SetText("picture", other.c_str());
  EXPECT_FALSE(s.Paint(0.10, nullptr, frame).painted) << "not a picture";
  struct stat before {};
  ASSERT_EQ(stat(other.c_str(), &before), 0);
  FILE* f = std::fopen(other.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fputc(good[0], f);
  std::fclose(f);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
  EXPECT_TRUE(s.Paint(0.11, nullptr, frame).painted) << "mended in place: no second to wait";

  // Broken by a real write: tried at once when it is written again.
  s.SetText("picture", dir.File("later.png").c_str());
  EXPECT_FALSE(s.Paint(0.12, nullptr, frame).painted) << "missing";
  ASSERT_TRUE(WritePng(dir.File("later.png"), pic));
  EXPECT_TRUE(s.Paint(0.16, nullptr, frame).painted) << "the file appeared: no second to wait";
}

}  // namespace
