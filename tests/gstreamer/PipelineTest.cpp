// The plug-in as a user meets it: gst-inspect-1.0 and gst-launch-1.0
// pipelines from the build folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

ProgramRun RunTool(const std::vector<std::string>& args) {
  ProgramOptions options = ToolOptions();
  options.errIntoOut = true;
  return RunProgram(args, options);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// gst-launch-1.0 takes the pipeline as separate words.
std::vector<std::string> Launch(const std::string& pipeline) {
  std::vector<std::string> args = {"gst-launch-1.0", "-q"};
  size_t at = 0;
  while (at < pipeline.size()) {
    size_t end = pipeline.find(' ', at);
    if (end == std::string::npos) end = pipeline.size();
    if (end > at) args.push_back(pipeline.substr(at, end - at));
    at = end + 1;
  }
  return args;
}

const std::string kSolid =
    "videotestsrc pattern=solid-color foreground-color=0xff336699 ! video/x-raw,format=BGRA,width=320,height=240,framerate=25/1";

TEST(Pipeline, InspectShowsTheElementsInGStreamersStyle) {
  ProgramRun overlay = RunTool({"gst-inspect-1.0", "vokflagoverlay"});
  ASSERT_EQ(overlay.code, 0) << overlay.out;
  for (const char* shown : {"Long-name                Flag overlay", "Klass                    Filter/Effect/Video",
                            "format: { (string)BGRA, (string)BGRx, (string)RGBA, (string)RGBx }",
                            "Range: -1048576 - 1048576 Default: 0", "Range: -1000 - 1000 Default: 0",
                            "controllable", "(0): contain", "(1): stretch", "(0): over", "(1): under",
                            "(2): replace", "Default: \"CHN\""})
    EXPECT_NE(overlay.out.find(shown), std::string::npos) << shown << "\n" << overlay.out;
  ProgramRun source = RunTool({"gst-inspect-1.0", "vokflagsrc"});
  ASSERT_EQ(source.code, 0) << source.out;
  EXPECT_NE(source.out.find("Klass                    Source/Video"), std::string::npos) << source.out;
  EXPECT_NE(source.out.find("is-live"), std::string::npos) << source.out;
}

// Ten frames of a flag partly left of and above the frame, waving at 2.5
// cycles a second: the first and the last equal vokflag draw at their time.
TEST(Pipeline, LaunchedFramesEqualDraw) {
  TempDir dir;
  ProgramRun run = RunTool(Launch(kSolid + " num-buffers=11 ! vokflagoverlay flag=CHN library=" + VOK_SAMPLE_LIBRARY +
                              " x=-40 y=-30 width=200 height=150 wave=true speed=2.5 ! videoconvert ! "
                              "video/x-raw,format=RGBA ! pngenc ! multifilesink location=" + dir.File("f%02d.png")));
  ASSERT_EQ(run.code, 0) << run.out;
  for (int n : {0, 10}) {
    SCOPED_TRACE(n);
    BgraImage got;
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.png", n);
    ASSERT_TRUE(ReadPng(dir.File(name), got));
    BgraImage expected = DrawExpected({"--flag", "CHN", "--library", VOK_SAMPLE_LIBRARY, "--map", "wave", "--frame",
                                       "320x240", "--background", "FF336699", "--speed", "2.5", "--time",
                                       std::to_string(n / 25.0), "--fit", "contain", "--rect", "-40,-30,160,120"});
    EXPECT_EQ(DifferingPixels(got.pixels, expected), 0);
  }
}

// A format the element does not take stops negotiation, and videoconvert in
// front gets the same pipeline going.
TEST(Pipeline, RefusedFormatNeedsVideoconvert) {
  const std::string i420 = "videotestsrc num-buffers=2 ! video/x-raw,format=I420,width=64,height=48 ! ";
  ProgramRun refused = RunTool(Launch(i420 + "vokflagoverlay ! fakesink"));
  EXPECT_NE(refused.code, 0);
  EXPECT_NE(refused.out.find("not-negotiated"), std::string::npos) << refused.out;
  ProgramRun converted = RunTool(Launch(i420 + "videoconvert ! vokflagoverlay library=" + std::string(VOK_SAMPLE_LIBRARY) +
                                    " ! fakesink"));
  EXPECT_EQ(converted.code, 0) << converted.out;
}

// A flag not in the library: the pipeline runs to its end and says so once.
TEST(Pipeline, UnknownFlagWarnsOnceAndRunsToTheEnd) {
  ProgramRun run = RunTool(Launch(kSolid + " num-buffers=10 ! vokflagoverlay flag=NOPE library=" + VOK_SAMPLE_LIBRARY +
                              " ! fakesink"));
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(Count(run.out, "WARNING: from element"), 1) << run.out;
  EXPECT_NE(run.out.find("The flag cannot be painted"), std::string::npos) << run.out;
}

// A live source paced by the clock, as in the README's example.
TEST(Pipeline, LiveSourceRuns) {
  ProgramRun run = RunTool(Launch(std::string("vokflagsrc is-live=true num-buffers=3 library=") + VOK_SAMPLE_LIBRARY +
                              " wave=true speed=1 ! video/x-raw,width=160,height=120,framerate=25/1 ! fakesink sync=true"));
  EXPECT_EQ(run.code, 0) << run.out;
}

}  // namespace
