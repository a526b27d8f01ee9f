// The plug-ins in the real video tools: ffmpeg's frei0r filter and source,
// melt's frei0r filter and GStreamer's frei0r elements. A still frame is
// compared with the same plug-in run here on the same input, and a few
// pixels are checked on their own: inside the flag, outside it, and on the
// waved bottom edge, where the left side of the cloth hangs lower than the
// right (which also shows that the flag is not upside down). Moving frames
// are compared at two instants with vokflag draw at the same instant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/frei0r/Frei0rLoader.h"
#include "tests/frei0r/PngFile.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kW = 320, kH = 240;
// The flag's rectangle: left 0.1, top 0.1, width 0.5, height 0.5.
constexpr int kL = 32, kT = 24, kFW = 160, kFH = 120;
constexpr uint32_t kBackground = 0xFF336699u;  // opaque, red 0x33, green 0x66, blue 0x99
constexpr uint32_t kFlagColour = 0xFFCC2211u;

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command; its exit status, with stdout and stderr in `log`.
// The tools find the build's plug-ins only; `env` adds settings.
int RunShell(const std::string& command, std::string& log, const std::string& extraEnv = "") {
  std::string env = "FREI0R_PATH=" + Quote(Frei0rPluginDir()) + " " + extraEnv;
#ifdef VOK_HOST_TOOL_PRELOAD
  // The tools' own leaks are not ours to report.
  env += " LD_PRELOAD=" + Quote(VOK_HOST_TOOL_PRELOAD) + " ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"";
#endif
  std::string full = env + " timeout 120 " + command + " 2>&1";
  FILE* p = popen(full.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) log.append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ToolPresent(const char* tool) {
  std::string log;
  return RunShell(std::string("sh -c 'command -v ") + tool + "'", log) == 0;
}

std::string SolidPicture(const TempDir& dir) {
  BgraImage pic;
  pic.width = 48;
  pic.height = 30;
  pic.pixels.assign(size_t(pic.width) * pic.height, kFlagColour);
  std::string path = dir.File("solid.png");
  EXPECT_TRUE(WritePng(path, pic));
  return path;
}

// The same frame drawn by the plug-in in this process.
std::vector<uint32_t> Expected(const char* plugin, const std::string& picture, int w = kW, int h = kH) {
  Frei0rPlugin p;
  std::string error;
  EXPECT_TRUE(p.Open(plugin, error)) << error;
  if (!p.handle) return {};
  p.init();
  f0r_instance_t inst = p.construct(w, h);
  p.SetDouble(inst, 1, 1.0);
  p.SetDouble(inst, 2, 0.1);
  p.SetDouble(inst, 3, 0.1);
  p.SetDouble(inst, 4, 0.5);
  p.SetDouble(inst, 5, 0.5);
  p.SetString(inst, 7, picture.c_str());
  p.SetString(inst, 10, "stretch");
  bool source = std::string(plugin) == "vokflag_src";
  std::vector<uint32_t> in(size_t(w) * h, kBackground), out(in.size());
  p.update(inst, 0.0, source ? nullptr : in.data(), out.data());
  p.destruct(inst);
  p.deinit();
  return out;
}

void CheckWavingFlag(const BgraImage& got, const std::vector<uint32_t>& expected, uint32_t background) {
  ASSERT_EQ(got.width, kW);
  ASSERT_EQ(got.height, kH);
  int differ = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i)
    if (got.pixels[i] != expected[i]) ++differ;
  EXPECT_EQ(differ, 0) << "pixels that differ from the plug-in run in this process";

  auto at = [&](int x, int y) { return got.At(x, y); };
  EXPECT_EQ(at(5, 5), background) << "outside the flag";
  EXPECT_EQ(at(kL + kFW + 4, kT + kFH / 2), background) << "right of the flag";
  // The cloth hangs below the rectangle's top edge everywhere.
  EXPECT_EQ(at(kL + kFW / 2, kT), background) << "the flag's top row";
  uint32_t centre = at(kL + kFW / 2, kT + kFH / 2);
  EXPECT_EQ(centre >> 24, 0xFFu) << "inside the flag";
  EXPECT_GT((centre >> 16) & 0xFF, (centre >> 8) & 0xFF) << "inside the flag: red above green";
  EXPECT_GT((centre >> 16) & 0xFF, centre & 0xFF) << "inside the flag: red above blue";
  // Row 104 of the flag: the left edge still hangs there, the right edge
  // has ended above it.
  uint32_t left = at(kL, kT + 104), right = at(kL + kFW - 1, kT + 104);
  EXPECT_NE(left, background) << "the waved bottom edge on the left";
  EXPECT_EQ(right, background) << "the waved bottom edge on the right";
  EXPECT_EQ(at(kL + kFW / 2, kT + kFH - 1), background) << "the flag's bottom row";
}

class HostTools : public testing::Test {
protected:
  std::string Filter(const std::string& picture) {
    return "frei0r=filter_name=vokflag:filter_params=CHN|y|0.1|0.1|0.5|0.5|over|" + picture + "||0|stretch";
  }
  TempDir dir;
};

TEST_F(HostTools, FfmpegFilterPaintsTheFlag) {
  ASSERT_TRUE(ToolPresent("ffmpeg")) << "ffmpeg is missing (make test installs it)";
  std::string picture = SolidPicture(dir), out = dir.File("filter.png"), log;
  std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=0x336699:s=320x240,format=bgra -vf " +
                    Quote(Filter(picture)) + " -frames:v 1 " + Quote(out);
  ASSERT_EQ(RunShell(cmd, log), 0) << cmd << "\n" << log;
  BgraImage got;
  ASSERT_TRUE(ReadPng(out, got)) << log;
  CheckWavingFlag(got, Expected("vokflag", picture), kBackground);
}

// ffmpeg 5.1 hands frei0r frames whose rows are padded to 16 pixels as if
// they were not, which shears frames of other widths. Padding the frame to
// a multiple of 16 first and cropping afterwards gives the flag the plug-in
// paints into the padded frame.
TEST_F(HostTools, FfmpegPadThenCropForWidthsOffSixteen) {
  ASSERT_TRUE(ToolPresent("ffmpeg")) << "ffmpeg is missing (make test installs it)";
  constexpr int kOddW = 330, kPaddedW = 336;
  std::string picture = SolidPicture(dir), out = dir.File("padded.png"), log;
  std::string chain = "pad=width=ceil(iw/16)*16," + Filter(picture) + ",crop=330:240:0:0";
  std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=0x336699:s=330x240,format=bgra -vf " +
                    Quote(chain) + " -frames:v 1 " + Quote(out);
  ASSERT_EQ(RunShell(cmd, log), 0) << cmd << "\n" << log;
  BgraImage got;
  ASSERT_TRUE(ReadPng(out, got)) << log;
  ASSERT_EQ(got.width, kOddW);
  ASSERT_EQ(got.height, kH);
  // pad fills the new columns with opaque black; the plug-in sees them too.
  std::vector<uint32_t> padded(size_t(kPaddedW) * kH, kBackground);
  for (int y = 0; y < kH; ++y)
    for (int x = kOddW; x < kPaddedW; ++x) padded[size_t(y) * kPaddedW + x] = 0xFF000000u;
  Frei0rPlugin p;
  std::string error;
  ASSERT_TRUE(p.Open("vokflag", error)) << error;
  f0r_instance_t inst = p.construct(kPaddedW, kH);
  p.SetDouble(inst, 1, 1.0);
  p.SetDouble(inst, 2, 0.1);
  p.SetDouble(inst, 3, 0.1);
  p.SetDouble(inst, 4, 0.5);
  p.SetDouble(inst, 5, 0.5);
  p.SetString(inst, 7, picture.c_str());
  p.SetString(inst, 10, "stretch");
  std::vector<uint32_t> expected(padded.size());
  p.update(inst, 0.0, padded.data(), expected.data());
  p.destruct(inst);
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kOddW; ++x)
      if (got.At(x, y) != expected[size_t(y) * kPaddedW + x]) ++differ;
  EXPECT_EQ(differ, 0);
  EXPECT_NE(got.At(kL + 2, kT + kFH / 2), kBackground) << "the flag was painted";
}

TEST_F(HostTools, FfmpegSourcePaintsTheFlagOnTransparentBlack) {
  ASSERT_TRUE(ToolPresent("ffmpeg")) << "ffmpeg is missing (make test installs it)";
  std::string picture = SolidPicture(dir), out = dir.File("source.png"), log;
  std::string src = "frei0r_src=size=320x240:framerate=25:filter_name=vokflag_src:filter_params=CHN|y|0.1|0.1|0.5|0.5|over|" + picture + "||0|stretch";
  std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i " + Quote(src) + " -frames:v 1 -pix_fmt rgba " + Quote(out);
  ASSERT_EQ(RunShell(cmd, log), 0) << cmd << "\n" << log;
  BgraImage got;
  ASSERT_TRUE(ReadPng(out, got)) << log;
  CheckWavingFlag(got, Expected("vokflag_src", picture), 0u);
}

TEST_F(HostTools, MeltFilterPaintsTheFlag) {
  ASSERT_TRUE(ToolPresent("melt")) << "melt is missing (make test installs it)";
  // quarter_15: 320 x 240 with square pixels, so that melt scales nothing.
  std::string picture = SolidPicture(dir), out = dir.File("melt.png"), log;
  std::string cmd = "melt -silent -profile quarter_15 color:0x336699ff out=0 -filter frei0r.vokflag wave=1 "
                    "left=0.1 top=0.1 width=0.5 height=0.5 fit=stretch picture=" + Quote(picture) +
                    " -consumer avformat:" + Quote(out) + " vcodec=png pix_fmt=rgba update=1 real_time=0";
  ASSERT_EQ(RunShell(cmd, log), 0) << cmd << "\n" << log;
  BgraImage got;
  ASSERT_TRUE(ReadPng(out, got)) << cmd << "\n" << log;
  CheckWavingFlag(got, Expected("vokflag", picture), kBackground);
}

// --- The moving wave in the tools ------------------------------------------

// Two instants of a wave at half a cycle per second: frame 1 and frame 13 at
// 25 frames per second, frames 1 and 13 at melt's 15.
constexpr double kSpeed = 0.5;
constexpr int kFirst = 1, kLater = 13;

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", s);
  return text;
}

// What vokflag draw paints at that instant: the flag waving in the same box
// of the same frame, on an opaque background or on transparent black.
BgraImage DrawnAt(const TempDir& dir, const std::string& picture, double seconds, const char* fit, bool onBackground) {
  std::string out = dir.File("draw-" + Seconds(seconds) + ".png"), log;
  std::string cmd = Quote(VOK_PROGRAM_FILE) + " draw --picture " + Quote(picture) +
                    " --map wave --frame 320x240 --rect 32,24,192,144 --fit " + fit +
                    (onBackground ? " --background FF336699" : "") + " --time " + Seconds(seconds) +
                    " --speed " + Seconds(kSpeed) + " -o " + Quote(out);
  BgraImage drawn;
  EXPECT_EQ(RunShell(cmd, log), 0) << cmd << "\n" << log;
  EXPECT_TRUE(ReadPng(out, drawn)) << cmd << "\n" << log;
  return drawn;
}

// The tool's frames `first` and `later` (files named by `pattern`, which
// numbers them from `base`) against vokflag draw at the frames' times; the
// two instants must differ from each other.
void ExpectInstants(const TempDir& dir, const std::string& pattern, int base, double fps, const std::string& picture,
                    const char* fit, bool onBackground, const std::string& log) {
  BgraImage frames[2];
  const int numbers[2] = {kFirst, kLater};
  for (int k = 0; k < 2; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, pattern.c_str(), numbers[k] + base);
    ASSERT_TRUE(ReadPng(dir.File(name), frames[k])) << name << "\n" << log;
    const BgraImage drawn = DrawnAt(dir, picture, numbers[k] / fps, fit, onBackground);
    ASSERT_EQ(frames[k].width, kW);
    ASSERT_EQ(frames[k].height, kH);
    int differ = 0;
    for (size_t i = 0; i < drawn.pixels.size() && i < frames[k].pixels.size(); ++i)
      differ += drawn.pixels[i] != frames[k].pixels[i];
    EXPECT_EQ(differ, 0) << "frame " << numbers[k] << ": pixels that differ from vokflag draw --time "
                         << Seconds(numbers[k] / fps);
  }
  EXPECT_NE(frames[0].pixels, frames[1].pixels) << "the cloth did not move between the two frames";
}

class MovingInTools : public testing::Test {
protected:
  TempDir dir;
};

TEST_F(MovingInTools, FfmpegFilterAtTwoInstants) {
  ASSERT_TRUE(ToolPresent("ffmpeg")) << "ffmpeg is missing (make test installs it)";
  std::string picture = SolidPicture(dir), log;
  // Every slot up to speed is given; the empty library slot is a text.
  std::string filter = "frei0r=filter_name=vokflag:filter_params=CHN|y|0.1|0.1|0.5|0.5|over|" + picture + "||" +
                       Seconds(kSpeed);
  std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=0x336699:s=320x240:r=25,format=bgra -vf " +
                    Quote(filter) + " -frames:v " + std::to_string(kLater + 1) + " " + Quote(dir.File("ff%02d.png"));
  ASSERT_EQ(RunShell(cmd, log), 0) << cmd << "\n" << log;
  ExpectInstants(dir, "ff%02d.png", 1, 25.0, picture, "contain", true, log);
}

TEST_F(MovingInTools, FfmpegSourceAtTwoInstants) {
  ASSERT_TRUE(ToolPresent("ffmpeg")) << "ffmpeg is missing (make test installs it)";
  std::string picture = SolidPicture(dir), log;
  std::string src = "frei0r_src=size=320x240:framerate=25:filter_name=vokflag_src:filter_params=CHN|y|0.1|0.1|0.5|0.5|over|" +
                    picture + "||" + Seconds(kSpeed) + "|stretch";
  std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i " + Quote(src) + " -frames:v " +
                    std::to_string(kLater + 1) + " -pix_fmt rgba " + Quote(dir.File("src%02d.png"));
  ASSERT_EQ(RunShell(cmd, log), 0) << cmd << "\n" << log;
  ExpectInstants(dir, "src%02d.png", 1, 25.0, picture, "stretch", false, log);
}

TEST_F(MovingInTools, MeltFilterAtTwoInstants) {
  ASSERT_TRUE(ToolPresent("melt")) << "melt is missing (make test installs it)";
  std::string picture = SolidPicture(dir), log;
  std::string cmd = "melt -silent -profile quarter_15 color:0x336699ff out=" + std::to_string(kLater) +
                    " -filter frei0r.vokflag wave=1 left=0.1 top=0.1 width=0.5 height=0.5 speed=" + Seconds(kSpeed) +
                    " picture=" + Quote(picture) + " -consumer avformat:" + Quote(dir.File("melt%02d.png")) +
                    " vcodec=png pix_fmt=rgba real_time=0";
  ASSERT_EQ(RunShell(cmd, log), 0) << cmd << "\n" << log;
  ExpectInstants(dir, "melt%02d.png", 1, 15.0, picture, "contain", true, log);
}

// GStreamer's frei0r elements, with a registry of this test's own so that
// nothing of the machine's cache decides which plug-ins are seen.
class GStreamer : public MovingInTools {
protected:
  void SetUp() override {
    ASSERT_TRUE(ToolPresent("gst-launch-1.0")) << "gst-launch-1.0 is missing (make test installs it)";
  }
  int Launch(const std::string& pipeline, std::string& log) {
    const std::string cmd = "gst-launch-1.0 -q " + pipeline;
    const int code = RunShell(cmd, log, "GST_REGISTRY=" + Quote(dir.File("registry.bin")));
    log = cmd + "\n" + log;
    return code;
  }
  const std::string caps = "video/x-raw,format=BGRA,width=320,height=240,framerate=25/1";
};

TEST_F(GStreamer, FilterAtTwoInstants) {
  std::string picture = SolidPicture(dir), log;
  std::string pipeline = "videotestsrc num-buffers=" + std::to_string(kLater + 1) +
                         " pattern=solid-color foreground-color=0xff336699 ! " + caps +
                         " ! frei0r-filter-vokflag wave=true left=0.1 top=0.1 width=0.5 height=0.5 speed=" +
                         Seconds(kSpeed) + " picture=" + Quote(picture) +
                         " ! videoconvert ! pngenc ! multifilesink location=" + Quote(dir.File("gst%02d.png"));
  ASSERT_EQ(Launch(pipeline, log), 0) << log;
  ExpectInstants(dir, "gst%02d.png", 0, 25.0, picture, "contain", true, log);
}

TEST_F(GStreamer, SourceAtTwoInstants) {
  std::string picture = SolidPicture(dir), log;
  std::string pipeline = "frei0r-src-vokflag-src num-buffers=" + std::to_string(kLater + 1) +
                         " wave=true left=0.1 top=0.1 width=0.5 height=0.5 fit=stretch speed=" + Seconds(kSpeed) +
                         " picture=" + Quote(picture) + " ! " + caps +
                         " ! videoconvert ! pngenc ! multifilesink location=" + Quote(dir.File("gsrc%02d.png"));
  ASSERT_EQ(Launch(pipeline, log), 0) << log;
  ExpectInstants(dir, "gsrc%02d.png", 0, 25.0, picture, "stretch", false, log);
}

// A string written for the first nine parameters still works; the flag then
// keeps its shape in the box: 48 x 30 in 160 x 120 is 160 x 100, ten rows
// down, exactly as vokflag draw --fit contain paints it.
TEST_F(MovingInTools, FfmpegNineParameterStringGetsContain) {
  ASSERT_TRUE(ToolPresent("ffmpeg")) << "ffmpeg is missing (make test installs it)";
  std::string picture = SolidPicture(dir), out = dir.File("nine.png"), log;
  std::string library = std::string(VOK_BINARY_DIR) + "/share/vokflag/flags";
  std::string filter = "frei0r=filter_name=vokflag:filter_params=CHN|n|0.1|0.1|0.5|0.5|over|" + picture + "|" + library;
  std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=0x336699:s=320x240,format=bgra -vf " +
                    Quote(filter) + " -frames:v 1 " + Quote(out);
  ASSERT_EQ(RunShell(cmd, log), 0) << cmd << "\n" << log;
  BgraImage got, drawn;
  ASSERT_TRUE(ReadPng(out, got)) << log;
  std::string png = dir.File("nine-draw.png");
  std::string draw = Quote(VOK_PROGRAM_FILE) + " draw --picture " + Quote(picture) +
                     " --frame 320x240 --rect 32,24,192,144 --fit contain --background FF336699 -o " + Quote(png);
  ASSERT_EQ(RunShell(draw, log), 0) << draw << "\n" << log;
  ASSERT_TRUE(ReadPng(png, drawn));
  EXPECT_EQ(got.pixels, drawn.pixels);
  int top = kH, bottom = -1;
  for (int y = 0; y < kH; ++y)
    if (got.At(kL + kFW / 2, y) == kFlagColour) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_EQ(top, kT + 10);
  EXPECT_EQ(bottom, kT + 10 + 99);
  EXPECT_EQ(got.At(kL, kT + 60), kFlagColour) << "the full width of the box";
  EXPECT_EQ(got.At(kL + kFW - 1, kT + 60), kFlagColour) << "the full width of the box";
}

}  // namespace
