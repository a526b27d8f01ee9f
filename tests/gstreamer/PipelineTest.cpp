// The plug-in as a user meets it: gst-inspect-1.0 and gst-launch-1.0
// pipelines from the build folder.
#include <gtest/gtest.h>

#include <fstream>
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

// gst-launch-1.0 takes the pipeline as separate words; quiet, it prints
// errors but no warnings.
std::vector<std::string> Launch(const std::string& pipeline, bool quiet = true) {
  std::vector<std::string> args = {"gst-launch-1.0"};
  if (quiet) args.push_back("-q");
  size_t at = 0;
  while (at < pipeline.size()) {
    size_t end = pipeline.find(' ', at);
    if (end == std::string::npos) end = pipeline.size();
    if (end > at) args.push_back(pipeline.substr(at, end - at));
    at = end + 1;
  }
  return args;
}

// `frames` frames of one colour, 320x240 BGRA at 25 a second.
std::string Solid(int frames) {
  return "videotestsrc num-buffers=" + std::to_string(frames) +
         " pattern=solid-color foreground-color=0xff336699 ! video/x-raw,format=BGRA,width=320,height=240,framerate=25/1";
}

TEST(Pipeline, InspectShowsTheElementsInGStreamersStyle) {
  ProgramRun overlay = RunTool({"gst-inspect-1.0", "vokflagoverlay"});
  ASSERT_EQ(overlay.code, 0) << overlay.out;
  for (const char* shown : {"Long-name                Flag overlay", "Klass                    Filter/Effect/Video",
                            "format: { (string)BGRA, (string)BGRx, (string)RGBA, (string)RGBx, (string)I420, ",
                            "Range: -1048576 - 1048576 Default: 0", "Integer. Range: 0 - 1048576 Default: 0",
                            "controllable", "Enum \"GstVokFlagFit\" Default: 1, \"contain\"", "(0): stretch", "(0): over", "(1): under",
                            "(2): replace", "Default: \"CHN\""})
    EXPECT_NE(overlay.out.find(shown), std::string::npos) << shown << "\n" << overlay.out;
  ProgramRun source = RunTool({"gst-inspect-1.0", "vokflagsrc"});
  ASSERT_EQ(source.code, 0) << source.out;
  EXPECT_NE(source.out.find("Klass                    Source/Video"), std::string::npos) << source.out;
  EXPECT_NE(source.out.find("is-live"), std::string::npos) << source.out;
}

// Frames of a flag partly left of and above the frame, waving at 2.5 cycles
// a second: the first and two later ones (0.3 and 0.7 of a cycle on) equal
// vokflag draw at their time.
TEST(Pipeline, LaunchedFramesEqualDraw) {
  TempDir dir;
  ProgramRun run = RunTool(Launch(Solid(8) + " ! vokflagoverlay flag=CHN library=" + VOK_SAMPLE_LIBRARY +
                              " x=-40 y=-30 width=200 height=150 wave=true speed=2.5 ! videoconvert ! "
                              "video/x-raw,format=RGBA ! pngenc ! multifilesink location=" + dir.File("f%02d.png")));
  ASSERT_EQ(run.code, 0) << run.out;
  for (int n : {0, 3, 7}) {
    SCOPED_TRACE(n);
    BgraImage got;
    char name[32];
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
  const std::string rgb = "videotestsrc num-buffers=2 ! video/x-raw,format=RGB,width=64,height=48 ! ";
  ProgramRun refused = RunTool(Launch(rgb + "vokflagoverlay ! fakesink"));
  EXPECT_NE(refused.code, 0);
  EXPECT_NE(refused.out.find("can't handle caps video/x-raw, format=(string)RGB"), std::string::npos) << refused.out;
  ProgramRun converted = RunTool(Launch(rgb + "videoconvert ! vokflagoverlay library=" + std::string(VOK_SAMPLE_LIBRARY) +
                                    " ! fakesink"));
  EXPECT_EQ(converted.code, 0) << converted.out;
}

// A flag not in the library: the pipeline runs to its end and says so once.
TEST(Pipeline, UnknownFlagWarnsOnceAndRunsToTheEnd) {
  ProgramRun run = RunTool(Launch(Solid(10) + " ! vokflagoverlay flag=NOPE library=" + VOK_SAMPLE_LIBRARY +
                              " ! fakesink",
                              false));
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(Count(run.out, "WARNING: from element"), 1) << run.out;
  EXPECT_NE(run.out.find("\"NOPE\" is not painted: it is not in the library"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Got EOS"), std::string::npos) << run.out;
}

// A live source paced by the clock, as in the README's example.
TEST(Pipeline, LiveSourceRuns) {
  ProgramRun run = RunTool(Launch(std::string("vokflagsrc is-live=true num-buffers=3 library=") + VOK_SAMPLE_LIBRARY +
                              " wave=true speed=1 ! video/x-raw,width=160,height=120,framerate=25/1 ! fakesink sync=true"));
  EXPECT_EQ(run.code, 0) << run.out;
}

// The README's live example, as written there, with a sink that has a video
// sink's processing deadline (autovideosink's sinks take 20 ms) in place of
// the window, and a few frames: GStreamer finds the latency it reports
// consistent and warns of nothing.
TEST(Pipeline, ReadmeLiveExampleNeedsNoQueues) {
  std::ifstream in(std::string(VOK_SOURCE_DIR) + "/README.md");
  std::string line, example;
  while (std::getline(in, line) && line != "A live source, shown in a window as it is painted:") {}
  while (std::getline(in, line) && line.rfind("gst-launch-1.0", 0) != 0) {}
  for (; in; std::getline(in, line)) {
    const bool more = !line.empty() && line.back() == '\\';
    example += (more ? line.substr(0, line.size() - 1) : line) + " ";
    if (!more) break;
  }
  ASSERT_NE(example.find("vokflagsrc is-live=true"), std::string::npos) << "no live example in the README";
  ASSERT_NE(example.find("autovideosink"), std::string::npos) << example;
  example.replace(example.find("autovideosink"), std::string("autovideosink").size(),
                  "fakesink sync=true processing-deadline=20000000");
  example.replace(example.find("is-live=true"), std::string("is-live=true").size(),
                  std::string("is-live=true num-buffers=10 library=") + VOK_SAMPLE_LIBRARY);
  std::vector<std::string> args = Launch(example.substr(std::string("gst-launch-1.0 ").size()), false);
  ProgramRun run = RunTool(args);
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("Got EOS"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("add queues"), std::string::npos) << run.out;
}

}  // namespace
