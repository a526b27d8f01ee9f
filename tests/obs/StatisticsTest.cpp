// OBS's own statistics with the flag on a 1080p canvas at 30 frames a
// second: frames lagged and the average time to render a frame, for a
// moving 640 x 400 flag and for OBS's image source showing the same picture
// at the same size. Reported, not asserted: the machines are shared.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/obs/ObsTestSupport.h"
#include "tests/support/TempDir.h"

using namespace obstest;

namespace {

struct Statistics {
  uint32_t frames = 0, lagged = 0;
  double averageMs = 0;
};

// Runs the source alone in the corner of the canvas for `frames` frames
// and reads OBS's counters over that stretch.
Statistics OnAirFor(const char* id, obs_data_t* settings, size_t frames) {
  Statistics s;
  OnAir air(id, settings);
  EXPECT_NE(air.Source(), nullptr);
  if (!air.Source()) return s;
  air.Place(1920 - 640 - 48, 48, 640, 400);
  FrameTap tap(0);
  EXPECT_TRUE(tap.WaitMore(15));  // settled: the picture is read, the texture made
  const uint32_t total0 = obs_get_total_frames(), lagged0 = obs_get_lagged_frames();
  EXPECT_TRUE(tap.WaitMore(frames));
  s.frames = obs_get_total_frames() - total0;
  s.lagged = obs_get_lagged_frames() - lagged0;
  s.averageMs = double(obs_get_average_frame_time_ns()) / 1e6;
  return s;
}

TEST(ObsStatistics, MovingFlagAgainstImageSourceAt1080p30) {
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  ASSERT_TRUE(LoadSystemPlugin("image-source")) << "OBS's image source (obs-studio)";
  ASSERT_TRUE(ResetCanvas(1920, 1080, 30));

  // The same picture for both: the sample flag as a PNG file of its own size.
  TempDir dir;
  std::string error;
  const BgraImage picture = DrawReference(300, 200, {"--flag", "FRA"}, error);
  ASSERT_TRUE(error.empty()) << error;
  const std::string file = dir.File("fra.png");
  ASSERT_TRUE(WritePng(file, picture));

  obs_data_t* flag = FlagSettings(640, 400);
  obs_data_set_string(flag, "picture", file.c_str());
  obs_data_set_bool(flag, "wave", true);
  obs_data_set_double(flag, "speed", 1.0);
  const Statistics moving = OnAirFor(vokobs::kSourceVersionedId, flag, 90);
  obs_data_release(flag);

  obs_data_t* image = obs_data_create();
  obs_data_set_string(image, "file", file.c_str());
  const Statistics reference = OnAirFor("image_source", image, 90);
  obs_data_release(image);

  EXPECT_GT(moving.frames, 0u);
  EXPECT_GT(reference.frames, 0u);
  std::printf("OBS statistics, 1920x1080 at 30 fps, 640x400 in a corner:\n"
              "  moving flag:  %u frames, %u lagged, average render time %.3f ms\n"
              "  image source: %u frames, %u lagged, average render time %.3f ms\n"
              "  render time ratio flag/image: %.2f\n",
              moving.frames, moving.lagged, moving.averageMs, reference.frames, reference.lagged,
              reference.averageMs, reference.averageMs > 0 ? moving.averageMs / reference.averageMs : 0.0);
  RecordProperty("flag_lagged", int(moving.lagged));
  RecordProperty("flag_average_ms", std::to_string(moving.averageMs));
  RecordProperty("image_lagged", int(reference.lagged));
  RecordProperty("image_average_ms", std::to_string(reference.averageMs));
}

}  // namespace
