// Interlaced and anamorphic video through the elements: each field of an
// interlaced frame holds the rows vokflag draw paints at that field's time
// (field order from the caps or the buffer's flags), and the contain fit
// keeps the flag's displayed shape at the caps' pixel aspect ratio, in
// vokflagoverlay and vokflagsrc alike.
#include <gtest/gtest.h>

#include <gst/check/gstharness.h>
#include <gst/video/video.h>

#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"

namespace {

constexpr int kW = 320, kH = 240;
constexpr uint32_t kBackground = 0xFF336699u;
constexpr GstClockTime kFrame = GST_SECOND / 25;
constexpr GstClockTime kPts = 3 * kFrame;                          // 0.12 s
constexpr double kFirstField = 0.12, kSecondField = 0.12 + 0.02;  // half a 25 Hz frame later

// vokflag draw of the sample flag CHN waving at 2.5 cycles a second (or
// flat, with map "plane") in the elements' box below, over `background`,
// with draw's own extra options.
BgraImage DrawChn(double seconds, const std::string& background, std::vector<std::string> extra = {},
                  const char* map = "wave") {
  std::vector<std::string> args = {"--flag", "CHN", "--library", VOK_SAMPLE_LIBRARY, "--map", map, "--frame",
                                   "320x240", "--background", background, "--speed", "2.5", "--time",
                                   std::to_string(seconds), "--fit", "contain", "--rect", "-40,-30,160,120"};
  args.insert(args.end(), extra.begin(), extra.end());
  return DrawExpected(args);
}

void SetFlag(GstElement* element, gboolean wave) {
  g_object_set(element, "flag", "CHN", "library", VOK_SAMPLE_LIBRARY, "x", -40, "y", -30, "width", 200, "height",
               150, "wave", wave, "speed", 2.5, nullptr);
}

// How many pixels of the rows of one parity (0 even, 1 odd) differ.
int DifferingInRows(const std::vector<uint32_t>& got, const BgraImage& expected, int parity, bool colourOnly = false) {
  int n = 0;
  for (int y = parity; y < kH; y += 2)
    for (int x = 0; x < kW; ++x) {
      const uint32_t mask = colourOnly ? 0x00FFFFFFu : 0xFFFFFFFFu;
      n += (got[size_t(y) * kW + x] & mask) != (expected.At(x, y) & mask);
    }
  return n;
}

class Interlace : public testing::Test {
protected:
  void SetUp() override { StartGStreamer(); }
};

TEST_F(Interlace, OverlayPaintsEachFieldAtItsOwnTime) {
  const std::string caps = "video/x-raw,format=BGRx,width=320,height=240,framerate=25/1";
  struct Case {
    const char* label;
    std::string caps;
    GstVideoBufferFlags flags;
    bool duration;   // the buffer has one (else: half a frame of the caps' rate)
    int firstRows;   // parity of the first field's rows; -1: painted whole at the buffer's time
  } const cases[] = {
      {"interleaved, top field first", caps + ",interlace-mode=interleaved,field-order=top-field-first",
       GST_VIDEO_BUFFER_FLAG_INTERLACED, true, 0},
      {"interleaved, bottom field first", caps + ",interlace-mode=interleaved,field-order=bottom-field-first",
       GST_VIDEO_BUFFER_FLAG_INTERLACED, true, 1},
      {"interleaved, caps' order over the buffer's", caps + ",interlace-mode=interleaved,field-order=bottom-field-first",
       GstVideoBufferFlags(GST_VIDEO_BUFFER_FLAG_INTERLACED | GST_VIDEO_BUFFER_FLAG_TFF), true, 1},
      {"interleaved, no order in the caps: the buffer's TFF", caps + ",interlace-mode=interleaved",
       GST_VIDEO_BUFFER_FLAG_TFF, true, 0},
      {"interleaved, no duration", caps + ",interlace-mode=interleaved,field-order=top-field-first",
       GST_VIDEO_BUFFER_FLAG_INTERLACED, false, 0},
      {"mixed, interlaced buffer, top field first", caps + ",interlace-mode=mixed",
       GstVideoBufferFlags(GST_VIDEO_BUFFER_FLAG_INTERLACED | GST_VIDEO_BUFFER_FLAG_TFF), true, 0},
      {"mixed, interlaced buffer, bottom field first", caps + ",interlace-mode=mixed", GST_VIDEO_BUFFER_FLAG_INTERLACED,
       true, 1},
      {"mixed, progressive buffer", caps + ",interlace-mode=mixed", GST_VIDEO_BUFFER_FLAG_TFF, true, -1},
      {"progressive", caps, GST_VIDEO_BUFFER_FLAG_INTERLACED, true, -1},
  };
  const BgraImage atFirst = DrawChn(kFirstField, "FF336699"), atSecond = DrawChn(kSecondField, "FF336699");
  ASSERT_GT(DifferingPixels(std::vector<uint32_t>(atFirst.pixels), atSecond), 1000)
      << "the two instants must differ for this to show anything";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GstHarness* h = gst_harness_new("vokflagoverlay");
    SetFlag(h->element, TRUE);
    gst_harness_set_src_caps_str(h, c.caps.c_str());
    GstBuffer* in = FilledFrame("BGRx", kW, kH, kBackground, kPts, c.duration ? kFrame : GST_CLOCK_TIME_NONE);
    GST_BUFFER_FLAG_SET(in, c.flags);
    GstBuffer* out = gst_harness_push_and_pull(h, in);
    ASSERT_NE(out, nullptr);
    const std::vector<uint32_t> got = FramePixels(out, "BGRx", kW, kH);
    const int first = c.firstRows < 0 ? 0 : c.firstRows;
    const BgraImage& second = c.firstRows < 0 ? atFirst : atSecond;
    EXPECT_EQ(DifferingInRows(got, atFirst, first, true), 0) << "the first field's rows";
    EXPECT_EQ(DifferingInRows(got, second, 1 - first, true), 0) << "the second field's rows";
    gst_buffer_unref(out);
    gst_harness_teardown(h);
  }
}

// The caps' pixel aspect ratio: a flag fitted on 16/15 and 64/45 pixels is
// what vokflag draw --par paints, still and moving.
TEST_F(Interlace, OverlayFitsTheFlagToTheCapsPixelAspect) {
  struct Case {
    const char* label;
    const char* par;
    const char* drawPar;
    gboolean wave;
  } const cases[] = {
      {"4:3 PAL, still", "16/15", "16:15", FALSE},
      {"16:9 PAL, still", "64/45", "64:45", FALSE},
      {"16:9 PAL, moving", "64/45", "64:45", TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GstHarness* h = gst_harness_new("vokflagoverlay");
    SetFlag(h->element, c.wave);
    const std::string caps =
        std::string("video/x-raw,format=BGRA,width=320,height=240,framerate=25/1,pixel-aspect-ratio=") + c.par;
    gst_harness_set_src_caps_str(h, caps.c_str());
    GstBuffer* out = gst_harness_push_and_pull(h, FilledFrame("BGRA", kW, kH, kBackground, kPts, kFrame));
    ASSERT_NE(out, nullptr);
    const char* map = c.wave ? "wave" : "plane";
    const std::vector<uint32_t> got = FramePixels(out, "BGRA", kW, kH);
    EXPECT_EQ(DifferingPixels(got, DrawChn(kFirstField, "FF336699", {"--par", c.drawPar}, map)), 0);
    EXPECT_GT(DifferingPixels(got, DrawChn(kFirstField, "FF336699", {}, map)), 100)
        << "square pixels would paint another shape";
    gst_buffer_unref(out);
    gst_harness_teardown(h);
  }
}

// vokflagsrc asked for interleaved frames, bottom field first, on 16/15
// pixels: each field at its own time, the flag in its displayed shape, the
// buffers flagged as interlaced; asked for nothing in particular, it stays
// progressive on square pixels.
TEST_F(Interlace, SourceMakesInterlacedFramesOnItsCapsPixels) {
  GstHarness* h = gst_harness_new("vokflagsrc");
  SetFlag(h->element, TRUE);
  gst_harness_set_sink_caps_str(h,
                                "video/x-raw,format=BGRA,width=320,height=240,framerate=25/1,"
                                "interlace-mode=interleaved,field-order=bottom-field-first,pixel-aspect-ratio=16/15");
  gst_harness_play(h);
  for (int n = 0; n <= 3; ++n) {
    GstBuffer* frame = gst_harness_pull(h);
    ASSERT_NE(frame, nullptr);
    if (n == 3) {
      EXPECT_TRUE(GST_BUFFER_FLAG_IS_SET(frame, GST_VIDEO_BUFFER_FLAG_INTERLACED));
      EXPECT_FALSE(GST_BUFFER_FLAG_IS_SET(frame, GST_VIDEO_BUFFER_FLAG_TFF));
      const std::vector<uint32_t> got = FramePixels(frame, "BGRA", kW, kH);
      EXPECT_EQ(DifferingInRows(got, DrawChn(kFirstField, "00000000", {"--par", "16:15"}), 1), 0) << "first: odd rows";
      EXPECT_EQ(DifferingInRows(got, DrawChn(kSecondField, "00000000", {"--par", "16:15"}), 0), 0)
          << "second: even rows";
    }
    gst_buffer_unref(frame);
  }
  gst_harness_teardown(h);

  h = gst_harness_new("vokflagsrc");
  SetFlag(h->element, TRUE);
  gst_harness_set_sink_caps_str(h, "video/x-raw,format=BGRA,width=320,height=240,framerate=25/1");
  gst_harness_play(h);
  GstBuffer* frame = gst_harness_pull(h);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(GST_BUFFER_FLAG_IS_SET(frame, GST_VIDEO_BUFFER_FLAG_INTERLACED));
  GstCaps* caps = gst_pad_get_current_caps(h->sinkpad);
  ASSERT_NE(caps, nullptr);
  GstVideoInfo info;
  ASSERT_TRUE(gst_video_info_from_caps(&info, caps));
  EXPECT_EQ(GST_VIDEO_INFO_INTERLACE_MODE(&info), GST_VIDEO_INTERLACE_MODE_PROGRESSIVE);
  EXPECT_EQ(GST_VIDEO_INFO_PAR_N(&info), 1);
  EXPECT_EQ(GST_VIDEO_INFO_PAR_D(&info), 1);
  EXPECT_EQ(DifferingPixels(FramePixels(frame, "BGRA", kW, kH), DrawChn(0, "00000000")), 0);
  gst_caps_unref(caps);
  gst_buffer_unref(frame);
  gst_harness_teardown(h);
}

}  // namespace
