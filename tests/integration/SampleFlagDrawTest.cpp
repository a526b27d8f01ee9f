// vokflag draw --flag on a machine where nobody has configured a library:
// the built-in sample library is drawn from, and --library picks a folder for
// one run without touching the user's configuration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
// Runs vokflag with a home of its own and no Windows or configuration
// folder set, as on a fresh machine.
ProgramRun Vokflag(const TempDir& home, const std::string& args) {
  ProgramOptions freshMachine;
  freshMachine.unset = {"WINDIR", "XDG_CONFIG_HOME"};
  freshMachine.set = {{"HOME", home.Path()}};
  return RunShell(ShellQuote(VOK_PROGRAM_FILE) + " " + args, freshMachine);
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Shares of the frame that are the flag's red and its stars' yellow.
struct Colours {
  double red = 0, yellow = 0;
};
bool Measure(const std::string& png, Colours& c, int& w, int& h) {
  BgraImage image;
  if (!ReadPng(png, image)) return false;
  w = image.width, h = image.height;
  size_t red = 0, yellow = 0, n = image.pixels.size();
  for (size_t i = 0; i < n; ++i) {
    // The colour as seen over black: what shows of a pixel is its alpha's share.
    const uint32_t p = image.pixels[i], a = p >> 24;
    int r = int(((p >> 16) & 0xFF) * a / 255), g = int(((p >> 8) & 0xFF) * a / 255), b = int((p & 0xFF) * a / 255);
    if (r > 100 && g < r / 2 && b < r / 2) ++red;
    if (r > 150 && g > 120 && b < 80) ++yellow;
  }
  c.red = double(red) / n;
  c.yellow = double(yellow) / n;
  return true;
}
}  // namespace

TEST(SampleFlagDraw, FreshMachineDrawsTheSampleChinaFlag) {
  TempDir home;
  const std::string out = home.File("f.png");
  ProgramRun r = Vokflag(home, "draw --flag CHN --map wave -o " + ShellQuote(out));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Count(r.err, "built-in sample library"), 1) << r.err;
  Colours c;
  int w = 0, h = 0;
  ASSERT_TRUE(Measure(out, c, w, h));
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  EXPECT_GT(c.red, 0.3) << "the red field covers much of the frame";
  EXPECT_GT(c.yellow, 0.005) << "the stars are there";
  EXPECT_FALSE(PathExists(home.File(".config"))) << "no configuration was written";
}

TEST(SampleFlagDraw, LibraryOptionLeavesTheUserConfigurationAlone) {
  TempDir home, other;
  // The user's library is an empty one, so CHN can only come from --library.
  WriteFileText(home.File(".config/vok/VokClient.ini"), "[DATA_PATH]\nFlag=" + other.Path() + "\n");
  auto before = ReadFileBytes(home.File(".config/vok/VokClient.ini"));
  EXPECT_NE(Vokflag(home, "draw --flag CHN -o " + ShellQuote(home.File("none.png"))).code, 0);

  ProgramRun r = Vokflag(home, "draw --flag CHN --library " + ShellQuote(std::string(VOK_SAMPLE_LIBRARY)) + " -o " +
                            ShellQuote(home.File("f.png")));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Count(r.err, "sample library"), 0) << r.err;
  EXPECT_EQ(ReadFileBytes(home.File(".config/vok/VokClient.ini")), before);
  EXPECT_FALSE(PathExists(other.File("INDEX.FLG")));
}

// Message 4 belongs to a configured library that cannot be opened: with
// nothing configured vokflag does not ask the module to open anything and
// uses the sample library without it.
TEST(SampleFlagDraw, MessageFourOnlyForAConfiguredLibraryThatCannotOpen) {
  const std::string message4 = "Initialize System Flags Library Error!";
  struct { const char* label; bool configured; int messages; bool drawn; } cases[] = {
      {"nothing configured", false, 0, true},
      {"configured index is damaged", true, 1, false},
  };
  for (auto& c : cases) {
    TempDir home, library;
    if (c.configured) {
      WriteFileText(library.File("INDEX.FLG"), "not an index");
      WriteFileText(home.File(".config/vok/VokClient.ini"), "[DATA_PATH]\nFlag=" + library.Path() + "\n");
    }
    ProgramRun r = Vokflag(home, "draw --flag CHN -o " + ShellQuote(home.File("f.png")));
    EXPECT_EQ(r.code == 0, c.drawn) << c.label << ": " << r.err;
    EXPECT_EQ(Count(r.err, message4), c.messages) << c.label << ": " << r.err;
    EXPECT_EQ(Count(r.err, "built-in sample library"), c.configured ? 0 : 1) << c.label << ": " << r.err;
  }
}
