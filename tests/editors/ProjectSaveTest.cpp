// A project saved through MLT's own XML writer, as Kdenlive and Shotcut save
// theirs, keeps the flag's box: reopened with melt it renders every frame
// as the filter set on melt's command line does, with a still box and with
// one keyframed in MLT's animated property syntax.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/editors/MeltOptions.h"
#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kFrames = 11;

// melt's command line for a 320 x 240 colour clip of kFrames frames (square
// pixels, so that melt scales nothing) with the flag filter set by `box`.
std::vector<std::string> Clip(const std::vector<std::string>& box) {
  std::vector<std::string> cmd = {"melt", "-silent", "-profile", "quarter_15", "color:0x336699ff",
                                  "out=" + std::to_string(kFrames - 1), "-filter", "frei0r.vokflag", "flag=JPN"};
  cmd.insert(cmd.end(), box.begin(), box.end());
  return cmd;
}

// Runs `cmd` with every frame written as stem01.png, stem02.png, ...
void Render(std::vector<std::string> cmd, const ProgramOptions& options, const std::string& stem) {
  for (const char* a : {"-consumer", "", "f=image2", "vcodec=png", "pix_fmt=rgba", "real_time=0"}) cmd.push_back(a);
  cmd[cmd.size() - 5] = "avformat:" + stem + "%02d.png";
  ProgramRun run = RunProgram(cmd, options);
  ASSERT_EQ(run.code, 0) << CommandLine(cmd) << "\n" << run.out;
}

BgraImage Frame(const std::string& stem, int frame) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", frame + 1);  // image2 numbers frames from 1
  BgraImage image;
  EXPECT_TRUE(ReadPng(stem + number + ".png", image)) << stem << number;
  return image;
}

struct BoxCase {
  const char* what;
  std::vector<std::string> box;
  bool moves;  // the box's first and last frames differ
};

// The case's name in a failure message, not its bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.what; }

class ProjectSave : public testing::TestWithParam<BoxCase> {};

TEST_P(ProjectSave, ReopenedProjectRendersAsTheCommandLine) {
  TempDir dir;
  ProgramOptions options = WithPlugins();
  // The sample library the build made, as the plug-ins find it unconfigured.
  options.set.push_back({"XDG_CONFIG_HOME", dir.File("config")});
  const std::vector<std::string> clip = Clip(GetParam().box);
  ASSERT_NO_FATAL_FAILURE(Render(clip, options, dir.File("direct")));

  std::vector<std::string> save = clip;
  save.insert(save.end(), {"-consumer", "xml:" + dir.File("project.mlt")});
  ProgramRun saved = RunProgram(save, options);
  ASSERT_EQ(saved.code, 0) << CommandLine(save) << "\n" << saved.out;
  const std::vector<unsigned char> bytes = ReadFileBytes(dir.File("project.mlt"));
  const std::string project(bytes.begin(), bytes.end());
  for (const char* name : {"left", "top", "box_width", "box_height"})
    if (project.find(std::string("\"") + name + "\"") == std::string::npos)
      ADD_FAILURE() << "the project keeps " << name << "\n" << project;

  ASSERT_NO_FATAL_FAILURE(Render({"melt", "-silent", "xml:" + dir.File("project.mlt")}, options, dir.File("saved")));
  for (int frame = 0; frame < kFrames; ++frame) {
    SCOPED_TRACE(frame);
    const BgraImage direct = Frame(dir.File("direct"), frame), reopened = Frame(dir.File("saved"), frame);
    ASSERT_EQ(direct.width, 320);
    ASSERT_EQ(direct.height, 240);
    ASSERT_EQ(reopened.pixels.size(), direct.pixels.size());
    int differ = 0;
    for (size_t i = 0; i < direct.pixels.size(); ++i) differ += reopened.pixels[i] != direct.pixels[i];
    EXPECT_EQ(differ, 0) << "pixels unlike the command line's";
  }
  EXPECT_EQ(Frame(dir.File("direct"), 0).pixels != Frame(dir.File("direct"), kFrames - 1).pixels, GetParam().moves)
      << "the box keyframed as asked";
  // melt sets a name the plug-in does not have without a word: the box's
  // names reach the plug-in only when the flag differs from the default box.
  ASSERT_NO_FATAL_FAILURE(Render(Clip({}), options, dir.File("default")));
  EXPECT_NE(Frame(dir.File("default"), 0).pixels, Frame(dir.File("direct"), 0).pixels) << "the box as set";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ProjectSave,
    testing::Values(BoxCase{"still", {"left=0.2", "top=0.1", "box_width=0.5", "box_height=0.6"}, false},
                    BoxCase{"keyframed",
                            {"left=0=0;10=0.4", "top=0.1", "box_width=0=0.2;10=0.5", "box_height=0=0.3;10=0.6"},
                            true}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.what); });

}  // namespace
