// vokflagsrc: frames on transparent black equal to vokflag draw at their
// time, the same frame after a seek, a still flag's frames sharing one
// painting, and the live mode.
#include <gtest/gtest.h>

#include <gst/app/gstappsink.h>
#include <gst/base/gstbasesrc.h>
#include <gst/check/gstharness.h>

#include <string>

#include "tests/gstreamer/GstTestSupport.h"

namespace {

constexpr int kW = 320, kH = 240;
constexpr const char* kCaps = "video/x-raw,format=BGRA,width=320,height=240,framerate=25/1";

BgraImage DrawOnTransparent(double seconds) {
  return DrawExpected({"--flag", "CHN", "--library", VOK_SAMPLE_LIBRARY, "--map", "wave", "--frame", "320x240",
                       "--background", "00000000", "--speed", "2.5", "--time", std::to_string(seconds),
                       "--fit", "contain", "--rect", "-40,-30,160,120"});
}

const char* kFlagProperties = "flag=CHN x=-40 y=-30 width=200 height=150 wave=true speed=2.5";

class Source : public testing::Test {
protected:
  void SetUp() override { StartGStreamer(); }
};

TEST_F(Source, FramesEqualDrawOnTransparentBlack) {
  GstHarness* h = gst_harness_new("vokflagsrc");
  g_object_set(h->element, "flag", "CHN", "library", VOK_SAMPLE_LIBRARY, "x", -40, "y", -30, "width", 200,
               "height", 150, "wave", TRUE, "speed", 2.5, nullptr);
  gst_harness_set_sink_caps_str(h, kCaps);
  gst_harness_play(h);
  for (int n = 0; n <= 3; ++n) {
    GstBuffer* frame = gst_harness_pull(h);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GST_BUFFER_PTS(frame), GstClockTime(n) * GST_SECOND / 25);
    if (n == 0 || n == 3) {
      EXPECT_EQ(DifferingPixels(FramePixels(frame, "BGRA", kW, kH), DrawOnTransparent(n / 25.0)), 0) << "frame " << n;
    }
    gst_buffer_unref(frame);
  }
  gst_harness_teardown(h);
}

// After a flushing seek to 1.2 s the first frame is the one a run from the
// start gives at 1.2 s.
TEST_F(Source, SeekPaintsTheFrameOfThatInstant) {
  std::string description = std::string("vokflagsrc library=") + VOK_SAMPLE_LIBRARY + " " + kFlagProperties +
                            " ! " + kCaps + " ! appsink name=sink sync=false";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  ASSERT_NE(pipeline, nullptr) << (error ? error->message : "");
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  ASSERT_EQ(gst_element_set_state(pipeline, GST_STATE_PAUSED), GST_STATE_CHANGE_ASYNC);
  ASSERT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
  ASSERT_TRUE(gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                      GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 30 * GST_SECOND / 25));
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND);
  ASSERT_NE(sample, nullptr);
  GstBuffer* frame = gst_sample_get_buffer(sample);
  EXPECT_EQ(GST_BUFFER_PTS(frame), 30 * GST_SECOND / 25);
  EXPECT_EQ(DifferingPixels(FramePixels(frame, "BGRA", kW, kH), DrawOnTransparent(1.2)), 0);
  gst_sample_unref(sample);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
}

// A flag that does not move is painted once; the frames after it share that
// memory. A moving one is painted afresh for every frame.
TEST_F(Source, StillFlagFramesSharePaintedMemory) {
  for (double speed : {0.0, 2.5}) {
    SCOPED_TRACE(speed);
    GstHarness* h = gst_harness_new("vokflagsrc");
    g_object_set(h->element, "library", VOK_SAMPLE_LIBRARY, "wave", TRUE, "speed", speed, nullptr);
    gst_harness_set_sink_caps_str(h, kCaps);
    gst_harness_play(h);
    GstBuffer* a = gst_harness_pull(h);
    GstBuffer* b = gst_harness_pull(h);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(gst_buffer_peek_memory(a, 0) == gst_buffer_peek_memory(b, 0), speed == 0.0);
    EXPECT_NE(GST_BUFFER_PTS(a), GST_BUFFER_PTS(b));
    gst_buffer_unref(a);
    gst_buffer_unref(b);
    gst_harness_teardown(h);
  }
}

TEST_F(Source, IsLiveMakesALiveSourceWithOneFrameOfLatency) {
  GstHarness* h = gst_harness_new("vokflagsrc");
  EXPECT_FALSE(gst_base_src_is_live(GST_BASE_SRC(h->element))) << "not live by default";
  g_object_set(h->element, "is-live", TRUE, "library", VOK_SAMPLE_LIBRARY, nullptr);
  EXPECT_TRUE(gst_base_src_is_live(GST_BASE_SRC(h->element)));
  gst_harness_set_sink_caps_str(h, kCaps);
  gst_harness_play(h);
  // A live frame waits for its time on the clock: the harness's test clock
  // lets it go.
  ASSERT_TRUE(gst_harness_crank_single_clock_wait(h));
  GstBuffer* frame = gst_harness_pull(h);
  ASSERT_NE(frame, nullptr);
  gst_buffer_unref(frame);
  GstQuery* query = gst_query_new_latency();
  ASSERT_TRUE(gst_element_query(h->element, query));
  gboolean live = FALSE;
  GstClockTime min = 0, max = 0;
  gst_query_parse_latency(query, &live, &min, &max);
  EXPECT_TRUE(live);
  EXPECT_EQ(min, GST_SECOND / 25);
  EXPECT_EQ(max, GST_CLOCK_TIME_NONE) << "frames are painted on demand: downstream may buffer without bound";
  gst_query_unref(query);
  gst_harness_teardown(h);
}

}  // namespace
