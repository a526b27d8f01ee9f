// A project Kdenlive itself made and saved (kdenlive/flag-keyframes.kdenlive,
// how it was made in kdenlive/README.md): a colour clip with the flag
// effect, Japan chosen from the list and the box keyframed at 0 s and 3 s
// in the effect's panel. melt renders it as Kdenlive's render does, on the
// project file, with a display so that the compositing transitions Kdenlive
// wrote (Qt's) load; each frame is vokflag draw's painting of the box set in
// the panel for that time. The project saved again by MLT's own XML writer
// and reopened renders the same frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/editors/MeltOptions.h"
#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kProject = std::string(VOK_SOURCE_DIR) + "/tests/editors/kdenlive/flag-keyframes.kdenlive";

// The box as typed into the panel, fractions of the 1920 x 1080 frame.
struct Box {
  double left, top, width, height;
};
struct Keyframe {
  int frame;  // at 25 frames a second
  Box box;
};
const Keyframe kFirst = {0, {0.10, 0.10, 0.25, 0.25}};
const Keyframe kSecond = {75, {0.50, 0.40, 0.40, 0.45}};

// Kdenlive's keyframes are linear: the box moves evenly between them and
// stays at the last one after it.
Box BoxAt(int frame) {
  if (frame >= kSecond.frame) return kSecond.box;
  const double f = double(frame - kFirst.frame) / double(kSecond.frame - kFirst.frame);
  auto mid = [f](double a, double b) { return a + (b - a) * f; };
  return {mid(kFirst.box.left, kSecond.box.left), mid(kFirst.box.top, kSecond.box.top),
          mid(kFirst.box.width, kSecond.box.width), mid(kFirst.box.height, kSecond.box.height)};
}

// vokflag draw's --rect for the box: pixels rounded half up, as the plug-in
// places a box.
std::string PixelRect(const Box& box) {
  auto px = [](double fraction, int side) { return (long long)std::floor(fraction * side + 0.5); };
  const long long l = px(box.left, 1920), t = px(box.top, 1080);
  const long long w = px(box.width, 1920), h = px(box.height, 1080);
  return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(l + w) + "," + std::to_string(t + h);
}

// A private Xvfb for melt's Qt module, on a display it picks itself.
class PrivateDisplay {
public:
  PrivateDisplay() {
    int fds[2];
    if (!ProgramOnPath("Xvfb") || pipe(fds) != 0) return;
    m_server = fork();
    if (m_server == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    // The number and a newline come once the server takes connections.
    while (m_server > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) m_name = ":" + number;
  }
  ~PrivateDisplay() {
    if (m_server > 0) {
      kill(m_server, SIGTERM);
      waitpid(m_server, nullptr, 0);
    }
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  const std::string& Name() const { return m_name; }  // empty when Xvfb did not start

private:
  pid_t m_server = -1;
  std::string m_name;
};

// One frame of a project rendered by melt, read from the PNG it wrote.
void RenderFrame(const std::string& project, int frame, const ProgramOptions& options, const std::string& stem,
                 BgraImage& image) {
  const std::vector<std::string> cmd = {"melt",         "-silent",   project,
                                        "in=" + std::to_string(frame), "out=" + std::to_string(frame),
                                        "-consumer",    "avformat:" + stem + "%02d.png",
                                        "f=image2",     "vcodec=png", "pix_fmt=rgba", "real_time=0"};
  ProgramRun run = RunProgram(cmd, options);
  ASSERT_EQ(run.code, 0) << CommandLine(cmd) << "\n" << run.out;
  // Every service Kdenlive wrote is there: a missing one is left out without
  // failing the render.
  EXPECT_EQ(run.out.find("failed to load"), std::string::npos) << CommandLine(cmd) << "\n" << run.out;
  // image2 numbers frames from 1.
  ASSERT_TRUE(ReadPng(stem + "01.png", image)) << CommandLine(cmd) << "\n" << run.out;
}

int DifferentPixels(const BgraImage& a, const BgraImage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int differ = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i];
  return differ;
}

TEST(KdenliveMadeProject, MeltRendersTheBoxSetAtEachKeyframeAndAgainAfterResaving) {
  PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start (package xvfb)";
  TempDir dir;
  ProgramOptions options = WithPlugins();
  options.set.push_back({"DISPLAY", display.Name()});
  options.set.push_back({"XDG_RUNTIME_DIR", dir.Path()});
  // The sample library the build made, as the plug-ins find it unconfigured.
  options.set.push_back({"XDG_CONFIG_HOME", dir.File("config")});

  const std::string resaved = dir.File("resaved.mlt");
  const std::vector<std::string> save = {"melt", "-silent", kProject, "-consumer", "xml:" + resaved};
  ProgramRun saved = RunProgram(save, options);
  ASSERT_EQ(saved.code, 0) << CommandLine(save) << "\n" << saved.out;

  // At both keyframes, between them, and after the last.
  for (int frame : {kFirst.frame, 15, kSecond.frame, 124}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const std::string stem = dir.File("f" + std::to_string(frame));
    BgraImage project, again, expected;
    ASSERT_NO_FATAL_FAILURE(RenderFrame(kProject, frame, options, stem + "-kdenlive", project));
    ASSERT_NO_FATAL_FAILURE(RenderFrame(resaved, frame, options, stem + "-resaved", again));
    const std::vector<std::string> draw = {VOK_PROGRAM_FILE, "draw", "--flag", "JPN", "--library", VOK_SAMPLE_LIBRARY,
                                           "--frame", "1920x1080", "--background", "FF8080FF", "--fit", "contain",
                                           "--rect", PixelRect(BoxAt(frame)), "-o", stem + "-drawn.png"};
    ProgramRun drawn = RunProgram(draw, WithPlugins());
    ASSERT_EQ(drawn.code, 0) << CommandLine(draw) << "\n" << drawn.out;

    ASSERT_TRUE(ReadPng(stem + "-drawn.png", expected));
    EXPECT_EQ(DifferentPixels(project, expected), 0) << "the box " << PixelRect(BoxAt(frame));
    EXPECT_EQ(DifferentPixels(again, project), 0) << "the project saved again by MLT";
  }
}

}  // namespace
