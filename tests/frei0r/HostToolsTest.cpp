// The plug-ins in the real video tools: ffmpeg's frei0r filter and source,
// and melt's frei0r filter, each writing one PNG frame. Every frame is
// compared with the same plug-in run here on the same input, and a few
// pixels are checked on their own: inside the flag, outside it, and on the
// waved bottom edge, where the left side of the cloth hangs lower than the
// right (which also shows that the flag is not upside down).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/frei0r/Frei0rLoader.h"
#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kW = 320, kH = 240;
// The flag's rectangle: left 0.1, top 0.1, width 0.5, height 0.5.
constexpr int kL = 32, kT = 24, kFW = 160, kFH = 120;
constexpr uint32_t kBackground = 0xFF336699u;  // opaque, red 0x33, green 0x66, blue 0x99
constexpr uint32_t kFlagColour = 0xFFCC2211u;

// Runs a video tool with the plug-ins' folder; its exit status, with stdout
// and stderr in `log`.
int RunTool(const std::vector<std::string>& args, std::string& log) {
  ProgramOptions options;
  options.set = {{"FREI0R_PATH", Frei0rPluginDir()}};
#ifdef VOK_HOST_TOOL_PRELOAD
  // The tools' own leaks are not ours to report.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.set.push_back({"LD_PRELOAD", VOK_HOST_TOOL_PRELOAD});
  options.set.push_back({"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"});
#endif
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
    return "frei0r=filter_name=vokflag:filter_params=CHN|y|0.1|0.1|0.5|0.5|over|" + picture;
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
  std::string src = "frei0r_src=size=320x240:framerate=25:filter_name=vokflag_src:filter_params=CHN|y|0.1|0.1|0.5|0.5|over|" + picture;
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
                                  "-filter", "frei0r.vokflag", "wave=1", "left=0.1", "top=0.1", "width=0.5",
                                  "height=0.5", "picture=" + picture, "-consumer", "avformat:" + out,
                                  "vcodec=png", "pix_fmt=rgba", "update=1", "real_time=0"};
  ASSERT_EQ(RunTool(cmd, log), 0) << CommandLine(cmd) << "\n" << log;
  BgraImage got;
  ASSERT_TRUE(ReadPng(out, got)) << CommandLine(cmd) << "\n" << log;
  CheckWavingFlag(got, Expected("vokflag", picture), kBackground);
}

}  // namespace
