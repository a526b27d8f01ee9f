// Two elements of one process with two flag libraries: the first opens its
// library as the process's, the second reads its own apart; each paints the
// frames vokflag draw paints from its own library, and the second library's
// files stay as they were.
#include <gtest/gtest.h>

#include <gst/check/gstharness.h>

#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserLibrary.h"

namespace {

constexpr int kW = 160, kH = 120;
constexpr const char* kCaps = "video/x-raw,format=BGRA,width=160,height=120,framerate=25/1";

GstHarness* FlagSource(const std::string& library) {
  GstHarness* h = gst_harness_new("vokflagsrc");
  g_object_set(h->element, "flag", "CHN", "library", library.c_str(), "x", 10, "y", 8, "width", 120, "height", 90,
               "wave", TRUE, "speed", 1.5, nullptr);
  gst_harness_set_sink_caps_str(h, kCaps);
  gst_harness_play(h);
  return h;
}

BgraImage Drawn(const std::string& library, int frame) {
  return DrawExpected({"--flag", "CHN", "--library", library, "--map", "wave", "--frame", "160x120", "--background",
                       "00000000", "--speed", "1.5", "--time", std::to_string(frame / 25.0), "--fit", "contain",
                       "--rect", "10,8,130,98"});
}

TEST(TwoLibraries, TwoElementsPaintTheFlagsOfTheirOwnLibraries) {
  StartGStreamer();
  TempDir dir;
  const std::string club = dir.File("club");
  ASSERT_TRUE(MakeUserLibrary(VOK_PROGRAM_FILE, club, {{"CHN", std::string(VOK_SAMPLE_LIBRARY) + "/Sub1/DNK.png"}}));
  constexpr int kFrames = 3;
  std::vector<BgraImage> want[2];
  for (int n = 0; n < kFrames; ++n) {
    want[0].push_back(Drawn(VOK_SAMPLE_LIBRARY, n));
    want[1].push_back(Drawn(club, n));
  }
  ASSERT_GT(DifferingPixels(want[1][0].pixels, want[0][0]), 1000) << "two different flags";
  const auto before = FolderState(club);

  GstHarness* elements[2] = {FlagSource(VOK_SAMPLE_LIBRARY), FlagSource(club)};
  for (int n = 0; n < kFrames; ++n) {
    // The country element paints first: its library is the process's.
    for (int e = 0; e < 2; ++e) {
      SCOPED_TRACE(std::string(e ? "club" : "country") + " frame " + std::to_string(n));
      GstBuffer* frame = gst_harness_pull(elements[e]);
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(DifferingPixels(FramePixels(frame, "BGRA", kW, kH), want[e][size_t(n)]), 0);
      gst_buffer_unref(frame);
    }
  }
  for (GstHarness* h : elements) gst_harness_teardown(h);
  EXPECT_EQ(FolderState(club), before) << "the club's library was written to";
}

}  // namespace
