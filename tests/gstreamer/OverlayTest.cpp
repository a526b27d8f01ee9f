// vokflagoverlay through GstHarness: frames compared with vokflag draw at the
// same instant, time taken from the segment, a control binding moving the
// flag, the formats it takes and refuses, and flags that cannot be painted.
#include <gtest/gtest.h>

#include <gst/check/gstharness.h>
#include <gst/controller/gstdirectcontrolbinding.h>
#include <gst/controller/gstinterpolationcontrolsource.h>

#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kW = 320, kH = 240;
constexpr uint32_t kBackground = 0xFF336699u;
constexpr GstClockTime kFrame = GST_SECOND / 25;

std::string Caps(const std::string& format) {
  return "video/x-raw,format=" + format + ",width=320,height=240,framerate=25/1";
}

// vokflag draw of the sample flag CHN over the background, waving at 2.5
// cycles a second, in the box (left, top, width, height).
BgraImage DrawChn(double seconds, int left, int top, int width = 200, int height = 150) {
  return DrawExpected({"--flag", "CHN", "--library", VOK_SAMPLE_LIBRARY, "--map", "wave", "--frame", "320x240",
                       "--background", "FF336699", "--speed", "2.5", "--time", std::to_string(seconds),
                       "--fit", "contain", "--rect",
                       std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(left + width) + "," +
                           std::to_string(top + height)});
}

class Overlay : public testing::Test {
protected:
  void SetUp() override {
    StartGStreamer();
    h = gst_harness_new("vokflagoverlay");
    // The flag sticks out of the frame on the left and at the top.
    g_object_set(h->element, "flag", "CHN", "library", VOK_SAMPLE_LIBRARY, "x", -40, "y", -30, "width", 200,
                 "height", 150, "wave", TRUE, "speed", 2.5, nullptr);
  }
  void TearDown() override {
    if (bus) gst_object_unref(bus);
    gst_harness_teardown(h);
  }

  GstBuffer* PushFrame(const std::string& format, GstClockTime pts, uint32_t argb = kBackground) {
    return gst_harness_push_and_pull(h, FilledFrame(format, kW, kH, argb, pts, kFrame));
  }

  // The element's messages go to a bus of the test's, read by Warnings.
  void WatchBus() {
    bus = gst_bus_new();
    gst_element_set_bus(h->element, bus);
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> said;
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_WARNING)) {
      GError* error = nullptr;
      gchar* debug = nullptr;
      gst_message_parse_warning(message, &error, &debug);
      said.push_back(std::string(error->message) + " | " + (debug ? debug : ""));
      g_error_free(error);
      g_free(debug);
      gst_message_unref(message);
    }
    return said;
  }

  GstHarness* h = nullptr;
  GstBus* bus = nullptr;
};

// Each format paints the pixels vokflag draw paints, at the buffer's time:
// the folds have moved by 0.3 of a cycle between the first frame and the
// fourth.
TEST_F(Overlay, FramesEqualDrawInEveryFormat) {
  const BgraImage at0 = DrawChn(0.0, -40, -30), at012 = DrawChn(0.12, -40, -30);
  ASSERT_GT(DifferingPixels(at0.pixels, at012), 0) << "the wave moves between the two instants";
  for (const char* format : {"BGRA", "BGRx", "RGBA", "RGBx"}) {
    SCOPED_TRACE(format);
    gst_harness_set_src_caps_str(h, Caps(format).c_str());
    // Frames without alpha compare their colour: their fourth byte is free.
    bool colourOnly = format[3] == 'x';
    GstBuffer* first = PushFrame(format, 0);
    EXPECT_EQ(DifferingPixels(FramePixels(first, format, kW, kH), at0, colourOnly), 0);
    gst_buffer_unref(first);
    GstBuffer* fourth = PushFrame(format, 3 * kFrame);
    EXPECT_EQ(DifferingPixels(FramePixels(fourth, format, kW, kH), at012, colourOnly), 0);
    gst_buffer_unref(fourth);
  }
}

// The phase is the segment's stream time of the buffer, not its timestamp
// nor its running time: a segment that starts the stream at 5 s with stream
// time 1 s (a trimmed clip), or one after a seek, paints what a run from the
// start paints at that stream time.
TEST_F(Overlay, PhaseComesFromTheSegmentsStreamTime) {
  struct Row {
    const char* label;
    GstClockTime start, time, base, pts;
    double streamSeconds;
  } const rows[] = {
      {"after a seek to 2 s", 2 * GST_SECOND, 2 * GST_SECOND, 0, 2 * GST_SECOND, 2.0},
      {"a clip trimmed to start at 5 s, placed at 1 s", 5 * GST_SECOND, GST_SECOND, 0, 5 * GST_SECOND + 4 * kFrame, 1.16},
      {"the second pass of a loop", 0, 0, 3 * GST_SECOND, 12 * kFrame, 0.48},
  };
  gst_harness_set_src_caps_str(h, Caps("BGRA").c_str());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    GstSegment segment;
    gst_segment_init(&segment, GST_FORMAT_TIME);
    segment.start = segment.position = row.start;
    segment.time = row.time;
    segment.base = row.base;
    ASSERT_TRUE(gst_harness_push_event(h, gst_event_new_segment(&segment)));
    GstBuffer* out = PushFrame("BGRA", row.pts);
    EXPECT_EQ(DifferingPixels(FramePixels(out, "BGRA", kW, kH), DrawChn(row.streamSeconds, -40, -30)), 0);
    gst_buffer_unref(out);
  }
}

// A linear control binding on x moves the flag from -50 to 150 pixels over
// the first second of stream time.
TEST_F(Overlay, ControlBindingMovesTheFlag) {
  GstControlSource* source = gst_interpolation_control_source_new();
  g_object_set(source, "mode", GST_INTERPOLATION_MODE_LINEAR, nullptr);
  GstTimedValueControlSource* timed = GST_TIMED_VALUE_CONTROL_SOURCE(source);
  gst_timed_value_control_source_set(timed, 0, -50.0);
  gst_timed_value_control_source_set(timed, GST_SECOND, 150.0);
  ASSERT_TRUE(gst_object_add_control_binding(
      GST_OBJECT(h->element), gst_direct_control_binding_new_absolute(GST_OBJECT(h->element), "x", source)));
  gst_object_unref(source);
  g_object_set(h->element, "speed", 0.0, nullptr);
  gst_harness_set_src_caps_str(h, Caps("BGRA").c_str());
  struct Row {
    GstClockTime pts;
    int x;
  } const rows[] = {{0, -50}, {GST_SECOND / 2, 50}, {GST_SECOND, 150}, {2 * GST_SECOND, 150}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    GstBuffer* out = PushFrame("BGRA", row.pts);
    gint x = 0;
    g_object_get(h->element, "x", &x, nullptr);
    EXPECT_EQ(x, row.x) << "the property follows the binding";
    BgraImage expected = DrawExpected({"--flag", "CHN", "--library", VOK_SAMPLE_LIBRARY, "--map", "wave",
                                       "--frame", "320x240", "--background", "FF336699", "--fit", "contain",
                                       "--rect", std::to_string(row.x) + ",-30," + std::to_string(row.x + 200) + ",120"});
    EXPECT_EQ(DifferingPixels(FramePixels(out, "BGRA", kW, kH), expected), 0);
    gst_buffer_unref(out);
  }
}

// Negotiation takes the four 32-bit orders and the YUV formats painted in
// place (YuvOverlayTest.cpp) and refuses everything else, so that
// videoconvert is put in front.
TEST_F(Overlay, TakesThirtyTwoBitRgbOrdersAndYuv) {
  GstPad* sink = gst_element_get_static_pad(h->element, "sink");
  struct Row {
    const char* format;
    bool taken;
  } const rows[] = {{"BGRA", true}, {"BGRx", true}, {"RGBA", true},  {"RGBx", true},  {"ARGB", false},
                    {"ABGR", false}, {"xRGB", false}, {"RGB", false},  {"BGR", false},  {"I420", true},
                    {"NV12", true}, {"AYUV", true}, {"GRAY8", true}, {"v210", true}, {"RGB16", false},
                    {"Y210", false}, {"P010_10LE", false}};
  for (const Row& row : rows) {
    GstCaps* caps = gst_caps_from_string(Caps(row.format).c_str());
    EXPECT_EQ(gst_pad_query_accept_caps(sink, caps) != FALSE, row.taken) << row.format;
    gst_caps_unref(caps);
  }
  gst_object_unref(sink);
  // A refused format does not get a buffer through either.
  gst_harness_set_src_caps_str(h, Caps("RGB").c_str());
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, kW * kH * 3, nullptr);
  EXPECT_EQ(gst_harness_push(h, buffer), GST_FLOW_NOT_NEGOTIATED);
}

// A flag that cannot be painted: one warning, with the host kit's reason,
// and every frame passes through as it came.
TEST_F(Overlay, FaultsWarnOnceAndPassFramesThrough) {
  TempDir dir;
  WriteFileText(dir.File("broken.png"), "not a picture at all");
  struct Row {
    const char* label;
    const char* flag;
    std::string picture, library;
    std::string said;  // in the host kit's reason
  } const rows[] = {
      {"a flag not in the library", "NOPE", "", VOK_SAMPLE_LIBRARY, "\"NOPE\" is not painted: it is not in the library"},
      {"a broken picture", "CHN", dir.File("broken.png"), "", dir.File("broken.png")},
      {"a missing picture", "CHN", dir.File("missing.png"), "", "not found"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    gst_harness_teardown(h);
    h = gst_harness_new("vokflagoverlay");
    WatchBus();
    g_object_set(h->element, "flag", row.flag, "picture", row.picture.c_str(), "library", row.library.c_str(),
                 nullptr);
    gst_harness_set_src_caps_str(h, Caps("BGRA").c_str());
    BgraImage background;
    background.width = kW;
    background.height = kH;
    background.pixels.assign(size_t(kW) * kH, kBackground);
    for (int i = 0; i < 5; ++i) {
      GstBuffer* out = PushFrame("BGRA", GstClockTime(i) * kFrame);
      ASSERT_NE(out, nullptr) << "the stream goes on";
      EXPECT_EQ(DifferingPixels(FramePixels(out, "BGRA", kW, kH), background), 0) << "frame " << i;
      gst_buffer_unref(out);
    }
    std::vector<std::string> said = Warnings();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_LT(said[0].find(row.said), said[0].find(" | ")) << "the reason is the message: " << said[0];
    gst_object_unref(bus);
    bus = nullptr;
  }
}

// A picture file rewritten while the stream runs shows on the next buffer.
TEST_F(Overlay, PictureChangedOnDiskShowsOnTheNextBuffer) {
  TempDir dir;
  auto solid = [&](int width, uint32_t argb) {
    BgraImage picture;
    picture.width = width;
    picture.height = 30;
    picture.pixels.assign(size_t(width) * 30, argb);
    ASSERT_TRUE(WritePng(dir.File("flag.png"), picture));
  };
  solid(48, 0xFFCC2211u);
  g_object_set(h->element, "picture", dir.File("flag.png").c_str(), "x", 0, "y", 0, "width", 0, "height", 0,
               "wave", FALSE, "fit", 1 /* stretch */, nullptr);
  gst_harness_set_src_caps_str(h, Caps("BGRA").c_str());
  GstBuffer* red = PushFrame("BGRA", 0);
  EXPECT_EQ(FramePixels(red, "BGRA", kW, kH)[size_t(kH / 2) * kW + kW / 2], 0xFFCC2211u);
  gst_buffer_unref(red);
  solid(40, 0xFF1122CCu);
  GstBuffer* blue = PushFrame("BGRA", kFrame);
  EXPECT_EQ(FramePixels(blue, "BGRA", kW, kH)[size_t(kH / 2) * kW + kW / 2], 0xFF1122CCu);
  gst_buffer_unref(blue);
}

}  // namespace
