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
#include "tests/support/HostToolSanitizers.h"
#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kW = 320, kH = 240;
// The flag's rectangle: left 0.1, top 0.1, width 0.5, height 0.5.
constexpr int kL = 32, kT = 24, kFW = 160, kFH = 120;
constexpr uint32_t kBackground = 0xFF336699u;  // opaque, red 0x33, green 0x66, blue 0x99
constexpr uint32_t kFlagColour = 0xFFCC2211u;

// Runs a video tool with the plug-ins' folder (the build's plug-ins only) and
// any settings of `extra`; its exit status, with stdout and stderr in `log`.
int RunTool(const std::vector<std::string>& args, std::string& log,
            const std::vector<std::pair<std::string, std::string>>& extra = {}) {
  ProgramOptions options;
  options.set = {{"FREI0R_PATH", Frei0rPluginDir()}};
  options.set.insert(options.set.end(), extra.begin(), extra.end());
  AddHostToolSanitizers(options);
  options.errIntoOut = true;
  options.timeoutSeconds = 120;
  ProgramRun run = RunProgram(args, options);
  log += run.out;
  return run.code;
}

bool ToolPresent(const char* tool) { return ProgramOnPath(tool); }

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
  std::vector<std::string> cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi",
                                  "-i", "color=c=0x336699:s=320x240,format=bgra", "-vf", Filter(picture),
                                  "-frames:v", "1", out};
  ASSERT_EQ(RunTool(cmd, log), 0) << CommandLine(cmd) << "\n" << log;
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
  std::vector<std::string> cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi",
                                  "-i", "color=c=0x336699:s=330x240,format=bgra", "-vf", chain,
                                  "-frames:v", "1", out};
  ASSERT_EQ(RunTool(cmd, log), 0) << CommandLine(cmd) << "\n" << log;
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
  std::vector<std::string> cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", src,
                                  "-frames:v", "1", "-pix_fmt", "rgba", out};
  ASSERT_EQ(RunTool(cmd, log), 0) << CommandLine(cmd) << "\n" << log;
  BgraImage got;
  ASSERT_TRUE(ReadPng(out, got)) << log;
  CheckWavingFlag(got, Expected("vokflag_src", picture), 0u);
}

TEST_F(HostTools, MeltFilterPaintsTheFlag) {
  ASSERT_TRUE(ToolPresent("melt")) << "melt is missing (make test installs it)";
  // quarter_15: 320 x 240 with square pixels, so that melt scales nothing.
  std::string picture = SolidPicture(dir), out = dir.File("melt.png"), log;
  std::vector<std::string> cmd = {"melt", "-silent", "-profile", "quarter_15", "color:0x336699ff", "out=0",
                                  "-filter", "frei0r.vokflag", "wave=1", "left=0.1", "top=0.1", "box_width=0.5",
                                  "box_height=0.5", "fit=stretch", "picture=" + picture, "-consumer", "avformat:" + out,
                                  "vcodec=png", "pix_fmt=rgba", "update=1", "real_time=0"};
  ASSERT_EQ(RunTool(cmd, log), 0) << CommandLine(cmd) << "\n" << log;
  BgraImage got;
  ASSERT_TRUE(ReadPng(out, got)) << CommandLine(cmd) << "\n" << log;
  CheckWavingFlag(got, Expected("vokflag", picture), kBackground);
}

// --- The moving wave in the tools ------------------------------------------

// Two instants of a wave at half a cycle per second: frames 1 and 13 (at 25
// frames per second, or at melt's 15).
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
  const std::string out = dir.File("draw-" + Seconds(seconds) + ".png");
  std::vector<std::string> cmd = {VOK_PROGRAM_FILE, "draw", "--picture", picture, "--map", "wave",
                                  "--frame", "320x240", "--rect", "32,24,192,144", "--fit", fit,
                                  "--time", Seconds(seconds), "--speed", Seconds(kSpeed), "-o", out};
  if (onBackground) cmd.insert(cmd.end() - 2, {"--background", "FF336699"});
  const ProgramRun run = RunProgram(cmd);
  BgraImage drawn;
  EXPECT_EQ(run.code, 0) << CommandLine(cmd) << "\n" << run.err;
  EXPECT_TRUE(ReadPng(out, drawn)) << CommandLine(cmd) << "\n" << run.err;
  return drawn;
}

// The tool's frames kFirst and kLater (files named by `pattern`, which
// numbers them from `base`) against vokflag draw at the frames' times; the
// two instants must differ from each other.
void ExpectInstants(const TempDir& dir, const char* pattern, int base, double fps, const std::string& picture,
                    const char* fit, bool onBackground, const std::string& log) {
  BgraImage frames[2];
  const int numbers[2] = {kFirst, kLater};
  for (int k = 0; k < 2; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, numbers[k] + base);
    ASSERT_TRUE(ReadPng(dir.File(name), frames[k])) << name << "\n" << log;
    const BgraImage drawn = DrawnAt(dir, picture, numbers[k] / fps, fit, onBackground);
    ASSERT_EQ(frames[k].width, kW);
    ASSERT_EQ(frames[k].height, kH);
    ASSERT_EQ(drawn.pixels.size(), frames[k].pixels.size());
    int differ = 0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i) differ += drawn.pixels[i] != frames[k].pixels[i];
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
  std::vector<std::string> cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi",
                                  "-i", "color=c=0x336699:s=320x240:r=25,format=bgra", "-vf", filter,
                                  "-frames:v", std::to_string(kLater + 1), dir.File("ff%02d.png")};
  ASSERT_EQ(RunTool(cmd, log), 0) << CommandLine(cmd) << "\n" << log;
  ExpectInstants(dir, "ff%02d.png", 1, 25.0, picture, "contain", true, log);
}

TEST_F(MovingInTools, FfmpegSourceAtTwoInstants) {
  ASSERT_TRUE(ToolPresent("ffmpeg")) << "ffmpeg is missing (make test installs it)";
  std::string picture = SolidPicture(dir), log;
  std::string src = "frei0r_src=size=320x240:framerate=25:filter_name=vokflag_src:filter_params=CHN|y|0.1|0.1|0.5|0.5|over|" +
                    picture + "||" + Seconds(kSpeed) + "|stretch";
  std::vector<std::string> cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", src,
                                  "-frames:v", std::to_string(kLater + 1), "-pix_fmt", "rgba", dir.File("src%02d.png")};
  ASSERT_EQ(RunTool(cmd, log), 0) << CommandLine(cmd) << "\n" << log;
  ExpectInstants(dir, "src%02d.png", 1, 25.0, picture, "stretch", false, log);
}

TEST_F(MovingInTools, MeltFilterAtTwoInstants) {
  ASSERT_TRUE(ToolPresent("melt")) << "melt is missing (make test installs it)";
  std::string picture = SolidPicture(dir), log;
  std::vector<std::string> cmd = {"melt", "-silent", "-profile", "quarter_15", "color:0x336699ff",
                                  "out=" + std::to_string(kLater), "-filter", "frei0r.vokflag", "wave=1", "left=0.1",
                                  "top=0.1", "box_width=0.5", "box_height=0.5", "speed=" + Seconds(kSpeed),
                                  "picture=" + picture, "-consumer", "avformat:" + dir.File("melt%02d.png"),
                                  "vcodec=png", "pix_fmt=rgba", "real_time=0"};
  ASSERT_EQ(RunTool(cmd, log), 0) << CommandLine(cmd) << "\n" << log;
  ExpectInstants(dir, "melt%02d.png", 1, 15.0, picture, "contain", true, log);
}

// GStreamer's frei0r elements, with a registry of this test's own so that
// nothing of the machine's cache decides which plug-ins are seen.
class GStreamer : public MovingInTools {
protected:
  void SetUp() override {
    ASSERT_TRUE(ToolPresent("gst-launch-1.0")) << "gst-launch-1.0 is missing (make test installs it)";
  }
  // gst-launch-1.0 takes the pipeline as separate words, "!" between them.
  int Launch(const std::vector<std::string>& pipeline, std::string& log) {
    std::vector<std::string> cmd = {"gst-launch-1.0", "-q"};
    cmd.insert(cmd.end(), pipeline.begin(), pipeline.end());
    const int code = RunTool(cmd, log, {{"GST_REGISTRY", dir.File("registry.bin")}});
    log = CommandLine(cmd) + "\n" + log;
    return code;
  }
  const std::string caps = "video/x-raw,format=BGRA,width=320,height=240,framerate=25/1";
};

TEST_F(GStreamer, FilterAtTwoInstants) {
  std::string picture = SolidPicture(dir), log;
  ASSERT_EQ(Launch({"videotestsrc", "num-buffers=" + std::to_string(kLater + 1), "pattern=solid-color",
                    "foreground-color=0xff336699", "!", caps, "!", "frei0r-filter-vokflag", "wave=true", "left=0.1",
                    "top=0.1", "box_width=0.5", "box_height=0.5", "speed=" + Seconds(kSpeed), "picture=" + picture, "!",
                    "videoconvert", "!", "pngenc", "!", "multifilesink", "location=" + dir.File("gst%02d.png")},
                   log),
            0)
      << log;
  ExpectInstants(dir, "gst%02d.png", 0, 25.0, picture, "contain", true, log);
}

TEST_F(GStreamer, SourceAtTwoInstants) {
  std::string picture = SolidPicture(dir), log;
  ASSERT_EQ(Launch({"frei0r-src-vokflag-src", "num-buffers=" + std::to_string(kLater + 1), "wave=true", "left=0.1",
                    "top=0.1", "box_width=0.5", "box_height=0.5", "fit=stretch", "speed=" + Seconds(kSpeed),
                    "picture=" + picture, "!", caps, "!", "videoconvert", "!", "pngenc", "!", "multifilesink",
                    "location=" + dir.File("gsrc%02d.png")},
                   log),
            0)
      << log;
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
  std::vector<std::string> cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi",
                                  "-i", "color=c=0x336699:s=320x240,format=bgra", "-vf", filter,
                                  "-frames:v", "1", out};
  ASSERT_EQ(RunTool(cmd, log), 0) << CommandLine(cmd) << "\n" << log;
  BgraImage got, drawn;
  ASSERT_TRUE(ReadPng(out, got)) << log;
  std::string png = dir.File("nine-draw.png");
  std::vector<std::string> draw = {VOK_PROGRAM_FILE, "draw", "--picture", picture, "--frame", "320x240", "--rect",
                                   "32,24,192,144", "--fit", "contain", "--background", "FF336699", "-o", png};
  ASSERT_EQ(RunProgram(draw).code, 0) << CommandLine(draw);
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
