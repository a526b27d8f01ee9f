// The fields of an interlaced frame painted at their own times: each field's
// rows are the rows of a whole frame painted at that field's time, the other
// field's rows are neither read nor written, a still flag is painted once,
// and a flag that fails leaves both fields holding the input.
#include "hostkit/FlagSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {

using vokhostkit::BoxUnit;
using vokhostkit::FieldRows;
using vokhostkit::FieldTimes;
using vokhostkit::FlagSession;
using vokhostkit::HostFrame;
using vokhostkit::PixelOrder;

constexpr int kW = 24, kH = 18, kPitch = kW * 4 + 12;  // rows with padding, as GStreamer's
constexpr double kFirst = 0.40, kSecond = 0.42;        // a 25 Hz frame's two fields

// A picture with colour and alpha changing across it, so the wave's folds
// move visibly and the mix reads the frame under it.
std::string WriteFlag(TempDir& dir) {
  BgraImage pic;
  pic.width = 12;
  pic.height = 8;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      pic.pixels.push_back((uint32_t(0x60 + 12 * x) << 24) | (uint32_t(20 * x) << 16) | (uint32_t(30 * y) << 8) |
                           uint32_t(0xF0 - 9 * x));
  const std::string path = dir.File("flag.png");
  EXPECT_TRUE(WritePng(path, pic));
  return path;
}

// A background whose every row differs, padding included, so that a row
// taken from the wrong place shows.
std::vector<uint8_t> Background(uint8_t salt) {
  std::vector<uint8_t> bytes(size_t(kPitch) * kH);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + salt);
  return bytes;
}

HostFrame FrameOf(std::vector<uint8_t>& bytes, PixelOrder order) {
  HostFrame frame{bytes.data(), kW, kH, kPitch, order};
  return frame;
}

void SetMovingFlag(FlagSession& s, const std::string& picture, double speed) {
  s.SetText("picture", picture.c_str());
  s.SetText("fit", "stretch");
  s.SetNumber("wave", 1);
  s.SetNumber("speed", speed);
  // Sticking out of the frame on the left and below.
  s.SetNumber("left", -3);
  s.SetNumber("top", 4);
  s.SetNumber("box_width", 22);
  s.SetNumber("box_height", 16);
}

bool SameRow(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int y) {
  return std::memcmp(a.data() + size_t(y) * kPitch, b.data() + size_t(y) * kPitch, size_t(kW) * 4) == 0;
}

TEST(FieldTimes, EachFieldHoldsTheRowsOfItsOwnTime) {
  TempDir dir;
  const std::string picture = WriteFlag(dir);
  struct Case {
    const char* label;
    FieldRows first;
    PixelOrder order;
    bool input;  // handed over apart from the frame (frei0r, a transform)
  } const cases[] = {
      {"top field first, BGRA, in place", FieldRows::Even, PixelOrder::BGRA, false},
      {"bottom field first, BGRA, in place", FieldRows::Odd, PixelOrder::BGRA, false},
      {"top field first, RGBA, in place", FieldRows::Even, PixelOrder::RGBA, false},
      {"bottom field first, RGBA, in place", FieldRows::Odd, PixelOrder::RGBA, false},
      {"top field first, BGRA, with input", FieldRows::Even, PixelOrder::BGRA, true},
      {"bottom field first, BGRA, with input", FieldRows::Odd, PixelOrder::BGRA, true},
      {"top field first, RGBA, with input", FieldRows::Even, PixelOrder::RGBA, true},
      {"bottom field first, RGBA, with input", FieldRows::Odd, PixelOrder::RGBA, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FlagSession s(BoxUnit::Pixels, nullptr);
    SetMovingFlag(s, picture, 2.5);
    const std::vector<uint8_t> input = Background(3);
    // Whole frames at each field's time: the references.
    std::vector<uint8_t> atFirst = input, atSecond = input;
    HostFrame first = FrameOf(atFirst, c.order), second = FrameOf(atSecond, c.order);
    ASSERT_TRUE(s.Paint(kFirst, nullptr, first).painted);
    ASSERT_TRUE(s.Paint(kSecond, nullptr, second).painted);

    std::vector<uint8_t> got = c.input ? Background(91) : input;
    HostFrame frame = FrameOf(got, c.order);
    frame.rows = FieldRows::All;  // the session decides the rows itself
    const uint64_t calls = s.PainterCallsForTesting();
    ASSERT_TRUE(s.PaintFields(FieldTimes{kFirst, kSecond, c.first}, c.input ? input.data() : nullptr, frame).painted);
    EXPECT_EQ(s.PainterCallsForTesting() - calls, 2u) << "one paint a field";

    int moved = 0;
    for (int y = 0; y < kH; ++y) {
      const bool firstField = (y % 2 == 0) == (c.first == FieldRows::Even);
      const std::vector<uint8_t>& expected = firstField ? atFirst : atSecond;
      // Outside the box the row is the input's.
      EXPECT_TRUE(SameRow(got, expected, y)) << "row " << y << (firstField ? " (first field)" : " (second field)");
      moved += !SameRow(atFirst, atSecond, y);
    }
    EXPECT_GT(moved, 6) << "the two instants must differ for this to show anything";
  }
}

// A still flag looks the same in both fields: one paint, of the whole frame.
// A progressive frame of a moving flag is one paint too, at the first time.
TEST(FieldTimes, AStillFlagOrAProgressiveFrameIsPaintedOnce) {
  TempDir dir;
  const std::string picture = WriteFlag(dir);
  struct Case {
    const char* label;
    double speed;
    bool wave;
    FieldRows first;
    double second;  // the second field's time
  } const cases[] = {
      {"waving cloth at speed 0", 0, true, FieldRows::Even, kSecond},
      {"flat flag", 2.5, false, FieldRows::Odd, kSecond},
      {"moving flag, progressive frame", 2.5, true, FieldRows::All, kSecond},
      {"moving flag, both fields at one time", 2.5, true, FieldRows::Even, kFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FlagSession s(BoxUnit::Pixels, nullptr);
    SetMovingFlag(s, picture, c.speed);
    s.SetNumber("wave", c.wave ? 1 : 0);
    std::vector<uint8_t> whole = Background(3), got = whole;
    HostFrame expected = FrameOf(whole, PixelOrder::BGRA), frame = FrameOf(got, PixelOrder::BGRA);
    ASSERT_TRUE(s.Paint(kFirst, nullptr, expected).painted);
    const uint64_t calls = s.PainterCallsForTesting();
    ASSERT_TRUE(s.PaintFields(FieldTimes{kFirst, c.second, c.first}, nullptr, frame).painted);
    EXPECT_EQ(s.PainterCallsForTesting() - calls, 1u);
    EXPECT_EQ(got, whole);
  }
}

// A host may paint one field itself (HostFrame::rows): a still flag's rows
// of that field are the whole frame's, the other field's rows are neither
// read nor written, with an input apart or without.
TEST(FieldTimes, OneFieldOfAStillFlagTouchesOnlyItsRows) {
  TempDir dir;
  const std::string picture = WriteFlag(dir);
  for (const bool withInput : {false, true}) {
    for (const FieldRows rows : {FieldRows::Even, FieldRows::Odd}) {
      SCOPED_TRACE(std::string(rows == FieldRows::Even ? "even" : "odd") + (withInput ? ", with input" : ""));
      FlagSession s(BoxUnit::Pixels, nullptr);
      SetMovingFlag(s, picture, 0);
      const std::vector<uint8_t> input = Background(3), before = Background(91);
      std::vector<uint8_t> whole = input, got = withInput ? before : input;
      HostFrame expected = FrameOf(whole, PixelOrder::RGBA), frame = FrameOf(got, PixelOrder::RGBA);
      ASSERT_TRUE(s.Paint(0, nullptr, expected).painted);
      frame.rows = rows;
      ASSERT_TRUE(s.Paint(0, withInput ? input.data() : nullptr, frame).painted);
      for (int y = 0; y < kH; ++y) {
        const bool own = (y % 2 == 0) == (rows == FieldRows::Even);
        EXPECT_TRUE(SameRow(got, own ? whole : (withInput ? before : input), y)) << "row " << y;
      }
    }
  }
}

// A flag that cannot be painted: both fields hold the input, the reason is
// said once and the painter is asked once (the second field meets the
// retry policy's remembered failure).
TEST(FieldTimes, AFailingFlagLeavesTheInputInBothFields) {
  TempDir dir;
  std::vector<std::string> said;
  FlagSession s(BoxUnit::Pixels, [&](const std::string& line) { said.push_back(line); });
  SetMovingFlag(s, dir.File("missing.png"), 2.5);
  const std::vector<uint8_t> input = Background(3);
  std::vector<uint8_t> got = Background(91);
  HostFrame frame = FrameOf(got, PixelOrder::RGBA);
  EXPECT_FALSE(s.PaintFields(FieldTimes{kFirst, kSecond, FieldRows::Odd}, input.data(), frame).painted);
  for (int y = 0; y < kH; ++y) EXPECT_TRUE(SameRow(got, input, y)) << "row " << y;
  EXPECT_EQ(said.size(), 1u);
  EXPECT_EQ(s.PainterCallsForTesting(), 1u);
}

}  // namespace
