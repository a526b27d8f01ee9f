#include "tests/gstreamer/GstTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/HostToolSanitizers.h"
#include "tests/support/TempDir.h"

namespace {

// Byte positions of blue, green, red and the fourth byte in each order.
struct Order {
  int b, g, r, a;
};

Order OrderOf(const std::string& format) {
  if (format == "RGBA" || format == "RGBx") return {2, 1, 0, 3};
  return {0, 1, 2, 3};
}

}  // namespace

void StartGStreamer() {
  static bool started = [] {
#ifdef VOK_HOST_TOOL_PRELOAD
    // GStreamer's own plug-ins are scanned into the registry by its scanner
    // program first: scanned in this process, some of them leak, and the
    // leak checker would blame the test.
    ProgramOptions scan;
    scan.unset = {"GST_PLUGIN_PATH"};
    RunProgram({"gst-inspect-1.0", "coreelements"}, scan);
#endif
    // The build's plug-in, scanned in this process: a sanitizer build's
    // plug-in cannot be loaded by the separate scanner program.
    setenv("GST_PLUGIN_PATH", VOK_GST_PLUGIN_DIR, 1);
    setenv("GST_REGISTRY_FORK", "no", 1);
#ifdef VOK_HOST_TOOL_PRELOAD
    // A scan of GStreamer's LADSPA plug-in opens every LADSPA library, and
    // the swh-plugins' start-up code deadlocks under the sanitizer runtime.
    setenv("LADSPA_PATH", VOK_BINARY_DIR "/no-ladspa-plugins", 1);
#endif
    gst_init(nullptr, nullptr);
    return true;
  }();
  (void)started;
  GstElement* probe = gst_element_factory_make("vokflagoverlay", nullptr);
  ASSERT_NE(probe, nullptr) << "vokflagoverlay is not found in " << VOK_GST_PLUGIN_DIR;
  gst_object_unref(probe);
}

ProgramOptions ToolOptions() {
  ProgramOptions options;
  options.set = {{"GST_PLUGIN_PATH", VOK_GST_PLUGIN_DIR}, {"GST_REGISTRY_FORK", "no"}};
  AddHostToolSanitizers(options);
  options.timeoutSeconds = 120;
  return options;
}

BgraImage DrawExpected(const std::vector<std::string>& args) {
  TempDir dir;
  std::vector<std::string> cmd = {VOK_PROGRAM_FILE, "draw"};
  cmd.insert(cmd.end(), args.begin(), args.end());
  cmd.push_back("-o");
  cmd.push_back(dir.File("expected.png"));
  ProgramOptions options;
  options.errIntoOut = true;
  ProgramRun run = RunProgram(cmd, options);
  BgraImage image;
  EXPECT_EQ(run.code, 0) << CommandLine(cmd) << "\n" << run.out;
  EXPECT_TRUE(ReadPng(dir.File("expected.png"), image)) << CommandLine(cmd);
  return image;
}

std::vector<uint32_t> FramePixels(GstBuffer* buffer, const std::string& format, int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  GstMapInfo map;
  if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return {};
  Order o = OrderOf(format);
  // Rows are packed: 32-bit pixels make every row a multiple of 4 bytes.
  for (size_t i = 0; i < pixels.size() && 4 * i + 3 < map.size; ++i) {
    const uint8_t* p = map.data + 4 * i;
    pixels[i] = uint32_t(p[o.a]) << 24 | uint32_t(p[o.r]) << 16 | uint32_t(p[o.g]) << 8 | p[o.b];
  }
  gst_buffer_unmap(buffer, &map);
  return pixels;
}

int DifferingPixels(const std::vector<uint32_t>& got, const BgraImage& expected, bool colourOnly) {
  if (got.size() != expected.pixels.size()) return int(std::max(got.size(), expected.pixels.size()));
  uint32_t mask = colourOnly ? 0x00FFFFFFu : 0xFFFFFFFFu;
  int differ = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if ((got[i] & mask) != (expected.pixels[i] & mask)) ++differ;
  return differ;
}

GstBuffer* FilledFrame(const std::string& format, int width, int height, uint32_t argb, GstClockTime pts,
                       GstClockTime duration) {
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size_t(width) * height * 4, nullptr);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  Order o = OrderOf(format);
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    uint8_t* p = map.data + 4 * i;
    p[o.b] = uint8_t(argb);
    p[o.g] = uint8_t(argb >> 8);
    p[o.r] = uint8_t(argb >> 16);
    p[o.a] = uint8_t(argb >> 24);
  }
  gst_buffer_unmap(buffer, &map);
  GST_BUFFER_PTS(buffer) = pts;
  GST_BUFFER_DURATION(buffer) = duration;
  return buffer;
}
