// The flag as OBS shows it: read back from the canvas and compared with what
// vokflag draws of the same size, still, moving and after its picture file
// changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <util/platform.h>

#include "tests/obs/ObsTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

using namespace obstest;

namespace {

constexpr int kW = 640, kH = 400;

class ObsFrames : public testing::Test {
protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(ObsStarted(why)) << why;
  }
};

TEST_F(ObsFrames, StillFlagEqualsVokflagDrawPixelForPixel) {
  std::string error;
  const BgraImage want = DrawReference(kW, kH, {"--flag", "JPN", "--fit", "contain"}, error);
  ASSERT_TRUE(error.empty()) << error;
  const CanvasBlend blend;
  ASSERT_TRUE(blend.Ok()) << blend.Why();

  obs_data_t* settings = FlagSettings(kW, kH);
  obs_data_set_string(settings, "flag", "JPN");
  OnAir air(vokobs::kSourceVersionedId, settings);
  obs_data_release(settings);
  ASSERT_NE(air.Source(), nullptr);
  EXPECT_EQ(obs_source_get_width(air.Source()), uint32_t(kW));
  EXPECT_EQ(obs_source_get_height(air.Source()), uint32_t(kH));

  FrameTap tap;
  ASSERT_TRUE(WaitPainted(tap)) << "the flag never showed";
  // Several frames later it is still the same flag: painted once, shown on
  // every frame.
  ASSERT_TRUE(tap.WaitMore(5));
  Frame frame;
  ASSERT_TRUE(tap.Last(frame));
  EXPECT_EQ(CompareFrame(frame.image, want, blend, 0), "");
}

// A still cloth's soft edges as each version draws them: the current one
// as OBS's image source blends, the first as it always did (OBS's default
// blend on the sRGB values), for the scenes made with it. The table of each
// is measured with the source's own texture code in that version's form.
TEST_F(ObsFrames, StillClothOfEachVersionAsItsFormBlends) {
  struct Version {
    const char* id;
    vokobs::TextureAlpha alpha;
  };
  std::string error;
  const BgraImage want = DrawReference(kW, kH, {"--flag", "FRA", "--fit", "contain", "--map", "wave"}, error);
  ASSERT_TRUE(error.empty()) << error;
  for (const Version& v : {Version{vokobs::kSourceVersionedId, vokobs::TextureAlpha::Premultiplied},
                           Version{vokobs::kSourceId, vokobs::TextureAlpha::Straight}}) {
    SCOPED_TRACE(v.id);
    const CanvasBlend blend(v.alpha);
    ASSERT_TRUE(blend.Ok()) << blend.Why();
    obs_data_t* settings = FlagSettings(kW, kH);
    obs_data_set_string(settings, "flag", "FRA");
    obs_data_set_bool(settings, "wave", true);
    FrameTap tap;
    ASSERT_TRUE(WaitEmpty(tap));
    OnAir air(v.id, settings);
    obs_data_release(settings);
    ASSERT_TRUE(WaitPainted(tap));
    ASSERT_TRUE(tap.WaitMore(3));
    Frame frame;
    ASSERT_TRUE(tap.Last(frame));
    EXPECT_EQ(CompareFrame(frame.image, want, blend, 0), "");
  }
}

// The wave at the frame's own time, counted from the first frame the source
// was on air: each frame that OBS rendered afresh (not one repeated for a
// lagging frame) is the flag painted for its instant. The cloth's
// half-transparent edge is compared as OBS's canvas blends it (one step of
// rounding either way).
TEST_F(ObsFrames, MovingFlagFrameIsPaintedForItsTime) {
  constexpr double kSpeed = 0.7;
  const CanvasBlend blend;
  ASSERT_TRUE(blend.Ok()) << blend.Why();
  obs_data_t* settings = FlagSettings(kW, kH);
  obs_data_set_string(settings, "flag", "FRA");
  obs_data_set_bool(settings, "wave", true);
  obs_data_set_double(settings, "speed", kSpeed);
  FrameTap tap;
  // The blend strip's last frames may still be on their way out.
  ASSERT_TRUE(WaitEmpty(tap));
  OnAir air(vokobs::kSourceVersionedId, settings);
  obs_data_release(settings);
  ASSERT_TRUE(WaitPainted(tap));
  ASSERT_TRUE(tap.WaitMore(45));

  const std::vector<Frame> frames = tap.Frames();
  size_t first = 0;
  while (first < frames.size() && PaintedPixels(frames[first].image) == 0) ++first;
  // A frame OBS rendered afresh differs from the one before it; a lagging
  // OBS sends the last one again under the next frame times.
  std::vector<size_t> fresh = {first};
  for (size_t i = first + 1; i < frames.size(); ++i)
    if (frames[i].image.pixels != frames[i - 1].image.pixels) fresh.push_back(i);
  ASSERT_GE(fresh.size(), 4u) << "OBS rendered almost no frame afresh";
  for (size_t i : {fresh[0], fresh[1], fresh[fresh.size() / 2], fresh.back()}) {
    const double t = double(frames[i].timestamp - frames[first].timestamp) / 1e9;
    char time[32];
    std::snprintf(time, sizeof time, "%.9f", t);
    std::string error;
    const BgraImage want = DrawReference(
        kW, kH, {"--flag", "FRA", "--fit", "contain", "--map", "wave", "--speed", "0.7", "--time", time}, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(CompareFrame(frames[i].image, want, blend, 1), "") << "frame " << i - first << " at t=" << time;
  }
}

// Every frame OBS prepared after `changed` (on OBS's clock) has `colour` at
// the centre; three such frames are looked at. A loaded machine (the
// sanitizer suite beside other tests) can keep OBS delivering frames it
// prepared before the change for seconds, so the wait is for frames whose
// time is after it, up to half a minute, not a number of frames.
void ExpectFramesAfter(FrameTap& tap, uint64_t changed, uint32_t colour, const char* what) {
  tap.Clear();
  size_t after = 0;
  Frame frame;
  const uint64_t deadline = os_gettime_ns() + 30'000'000'000ull;
  while (after < 3 && os_gettime_ns() < deadline) {
    ASSERT_TRUE(tap.WaitMore(1));
    ASSERT_TRUE(tap.Last(frame));
    if (frame.timestamp <= changed) continue;
    ++after;
    EXPECT_EQ(frame.image.At(kW / 2, kH / 2), colour) << what << ", frame " << after;
  }
  EXPECT_EQ(after, 3u) << "no frame came after the change";
}

// A picture file replaced on disk (as editors save: a new file renamed over
// the old) shows from the next frame on, without touching the settings:
// every frame whose time comes after the change (so OBS prepared it after
// the change) shows the new picture.
TEST_F(ObsFrames, ChangedPictureFileShows) {
  TempDir dir;
  const std::string picture = dir.File("flag.bmp");
  WriteFileBytes(picture, MakeTinyBmp(16, 10, 0xFF0000));
  obs_data_t* settings = FlagSettings(kW, kH);
  obs_data_set_string(settings, "picture", picture.c_str());
  FrameTap tap;
  OnAir air(vokobs::kSourceVersionedId, settings);
  obs_data_release(settings);
  ASSERT_TRUE(WaitPainted(tap));
  Frame frame;
  ASSERT_TRUE(tap.Last(frame));
  EXPECT_EQ(frame.image.At(kW / 2, kH / 2), 0xFFFF0000u) << "red before";

  WriteFileBytes(dir.File("new.bmp"), MakeTinyBmp(16, 10, 0x0000FF));
  std::filesystem::rename(dir.File("new.bmp"), picture);
  // OBS's frame times are on this clock.
  ExpectFramesAfter(tap, os_gettime_ns(), 0xFF0000FFu, "blue after");
}

// A picture that is not there yet (still being copied, say) leaves the
// source transparent, and shows as soon as it is there.
TEST_F(ObsFrames, MissingPictureShowsOnceItIsThere) {
  TempDir dir;
  const std::string picture = dir.File("later.bmp");
  obs_data_t* settings = FlagSettings(kW, kH);
  obs_data_set_string(settings, "picture", picture.c_str());
  FrameTap tap;
  OnAir air(vokobs::kSourceVersionedId, settings);
  obs_data_release(settings);
  ASSERT_TRUE(tap.WaitMore(10));
  Frame frame;
  ASSERT_TRUE(tap.Last(frame));
  EXPECT_EQ(PaintedPixels(frame.image), 0u);

  WriteFileBytes(dir.File("copying"), MakeTinyBmp(16, 10, 0x00FF00));
  std::filesystem::rename(dir.File("copying"), picture);
  ExpectFramesAfter(tap, os_gettime_ns(), 0xFF00FF00u, "green once there");
}

}  // namespace
