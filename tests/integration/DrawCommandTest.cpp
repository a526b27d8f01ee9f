// vokflag draw end to end: the built program paints generated pictures and
// the PNG it writes is compared pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/PngFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
// Writes top-down 0xAARRGGBB pixels as a PNG.
void WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb) {
  // Expects w * h pixels, row after row. The ASSERT below ends this helper alone and not the test
  // that called it, so a failed write is reported and the test goes on.
  BgraImage image;
  image.width = w;
  image.height = h;
  image.pixels = argb;
  ASSERT_TRUE(WritePng(path, image)) << path;
}

// No working folder is set here, so the tests pass full paths made with dir.File for both pictures
// and output.
ProgramRun Draw(const std::vector<std::string>& args) {
  std::vector<std::string> cmd = {VOK_PROGRAM_FILE, "draw"};
  cmd.insert(cmd.end(), args.begin(), args.end());
  return RunProgram(cmd);
}

// A 4 x 2 picture, opaque, every pixel different (top row first).
const std::vector<uint32_t> kPicture = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                        0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFF102030};
}  // namespace

// The picture lands upright where --rect puts it, in PNG coordinates, and
// only inside --clip.
TEST(DrawCommand, PlacesTheFlagUprightInPngCoordinates) {
  TempDir dir;
  WritePng(dir.File("pic.png"), 4, 2, kPicture);
  struct Case {
    // The rectangles are as large as the 4 x 2 picture, so nothing is scaled and each painted
    // pixel equals one of kPicture. The last four numbers are what remains of the rectangle after
    // the frame and --clip have cut it: 1,1,5,3 clipped to 2,2,4,5 leaves 2,2,4,3. Right and
    // bottom are not included.
    const char* label;
    std::vector<std::string> args;
    int left, top;                   // where the picture's top-left pixel lands
    int clipL, clipT, clipR, clipB;  // the painted area
  } cases[] = {
      {"rect", {"--rect", "1,1,5,3"}, 1, 1, 1, 1, 5, 3},
      {"rect after =, negative", {"--rect=-2,-1,2,1"}, -2, -1, 0, 0, 2, 1},
      {"sticks out bottom right", {"--rect", "5,4,9,6"}, 5, 4, 5, 4, 7, 5},
      {"clip", {"--rect", "1,1,5,3", "--clip", "2,2,4,5"}, 1, 1, 2, 2, 4, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--picture", dir.File("pic.png"), "--frame", "7x5", "-o", dir.File("out.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun r = Draw(args);
    ASSERT_EQ(r.code, 0) << c.label << ": " << r.err;
    BgraImage out;
    ASSERT_TRUE(ReadPng(dir.File("out.png"), out)) << c.label;
    // The size is asserted before the loops, which read pixels by fixed coordinates.
    ASSERT_EQ(out.width, 7);
    ASSERT_EQ(out.height, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool in = x >= c.clipL && x < c.clipR && y >= c.clipT && y < c.clipB;
        // Counts back from the frame to the picture. With the rectangle at -2,-1, the frame's
        // pixel 0,0 is column 2 of row 1, which is 1 * 4 + 2 = 6, the grey 0xFF808080. Outside the
        // painted area the frame stays fully transparent.
        const uint32_t expected = in ? kPicture[(y - c.top) * 4 + (x - c.left)] : 0u;
        EXPECT_EQ(out.At(x, y), expected) << c.label << " at " << x << "," << y;
      }
  }
}

// The 4 x 10 flat picture waved, replacing the frame: the top rows of the
// PNG show the transparent and grey pixels of the wave's top edge.
TEST(DrawCommand, WaveComesOutUpright) {
  TempDir dir;
  WritePng(dir.File("red.png"), 4, 10, std::vector<uint32_t>(40, 0xFFFF8040));
  // The background is opaque blue, so a pixel with alpha 0 can come out just because the wave
  // replaces what was there. Blending would leave blue in its place.
  ProgramRun r = Draw({"--picture", dir.File("red.png"), "--map", "wave", "--frame", "4x10", "--mix", "2", "--background",
                     "FF0000FF", "-o", dir.File("wave.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  BgraImage out;
  ASSERT_TRUE(ReadPng(dir.File("wave.png"), out));
  // Rows 0, 4 and 9 of the result. The top row is transparent at columns 0 and 1, the bottom row
  // at 2 and 3, so a picture written upside down fails.
  const uint32_t top[4] = {0x001B1B1B, 0x00000000, 0xFFFF8D54, 0xFFD86C36};
  const uint32_t middle[4] = {0xFFFF8D54, 0xFF994C26, 0xFFFF8D54, 0xFFD86C36};
  const uint32_t bottom[4] = {0x0AFF8D54, 0x70994C26, 0x001B1B1B, 0x00000000};
  for (int x = 0; x < 4; ++x) {
    // A fully transparent PNG pixel carries no colour; compare alpha there.
    auto same = [](uint32_t got, uint32_t want) { return (want >> 24) == 0 ? (got >> 24) == 0 : got == want; };
    EXPECT_TRUE(same(out.At(x, 0), top[x])) << x << ": " << std::hex << out.At(x, 0);
    // The middle row is opaque throughout, so the colours are compared exactly.
    EXPECT_EQ(out.At(x, 4), middle[x]) << x;
    EXPECT_TRUE(same(out.At(x, 9), bottom[x])) << x << ": " << std::hex << out.At(x, 9);
  }
}

TEST(DrawCommand, BackgroundAndNoPicture) {
  TempDir dir;
  WritePng(dir.File("pic.png"), 4, 2, kPicture);
  // Two ways to have no picture: --none, and a picture that source mode 0 leaves unused. Both must
  // give the bare background.
  for (auto source : std::vector<std::vector<std::string>>{{"--none"}, {"--picture", dir.File("pic.png"), "--source-mode", "0"}}) {
    std::vector<std::string> args = {"--frame", "3x2", "--background", "80FF0000", "-o", dir.File("bg.png")};
    args.insert(args.end(), source.begin(), source.end());
    ProgramRun r = Draw(args);
    ASSERT_EQ(r.code, 0) << r.err;
    BgraImage out;
    ASSERT_TRUE(ReadPng(dir.File("bg.png"), out));
    // The colour is given as alpha, red, green, blue and returns unchanged. Red stays FF at alpha
    // 80, so the PNG holds colours that are not multiplied by alpha.
    for (uint32_t p : out.pixels) EXPECT_EQ(p, 0x80FF0000u);
  }
}

TEST(DrawCommand, ExitCodes) {
  TempDir dir;
  WritePng(dir.File("pic.png"), 4, 2, kPicture);
  const std::string pic = dir.File("pic.png"), out = dir.File("x.png");
  // Code 2 is for a command line that cannot be accepted, code 1 for work that fails later: a
  // picture that is missing, or a rectangle like 3,3,3,9 that has no width. In the last case both
  // numbers are valid doubles, but 1e300 / 1e-300 is 1e600, beyond the largest double of about
  // 1.8e308.
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"missing picture", {"--picture", dir.File("none.png"), "-o", out}, 1},
      {"empty target", {"--picture", pic, "--rect", "3,3,3,9", "-o", out}, 1},
      {"no source", {"-o", out}, 2},
      {"two sources", {"--picture", pic, "--none", "-o", out}, 2},
      {"no output", {"--picture", pic}, 2},
      {"bad rect", {"--picture", pic, "--rect", "1,2,3", "-o", out}, 2},
      {"bad map", {"--picture", pic, "--map", "curl", "-o", out}, 2},
      {"bad background", {"--none", "--background", "red", "-o", out}, 2},
      {"bad frame", {"--none", "--frame", "0x10", "-o", out}, 2},
      {"frame too wide for PNG", {"--none", "--frame", "1000001x1", "-o", out}, 2},
      {"unknown option", {"--none", "--colour", "1", "-o", out}, 2},
      {"time not a number", {"--picture", pic, "--time", "soon", "-o", out}, 2},
      {"time not finite", {"--picture", pic, "--time", "inf", "-o", out}, 2},
      {"speed not a number", {"--picture", pic, "--speed", "nan", "-o", out}, 2},
      {"unknown fit", {"--picture", pic, "--fit", "cover", "-o", out}, 2},
      {"contain, missing picture", {"--picture", dir.File("none.png"), "--fit", "contain", "-o", out}, 1},
      {"par as a fraction", {"--picture", pic, "--par", "16/15", "-o", out}, 2},
      {"par of zero", {"--picture", pic, "--par", "0:1", "-o", out}, 2},
      {"par negative", {"--picture", pic, "--par", "-16:15", "-o", out}, 2},
      {"par half given", {"--picture", pic, "--par", "16:", "-o", out}, 2},
      {"par not numbers", {"--picture", pic, "--par", "wide:1", "-o", out}, 2},
      {"par beyond a double", {"--picture", pic, "--par", "1e300:1e-300", "-o", out}, 2},
  };
  for (const Case& c : cases) {
    ProgramRun r = Draw(c.args);
    EXPECT_EQ(r.code, c.code) << c.label << ": " << r.err;
    // The cases share one output name, so a file written by one of them would also show up in
    // those after it.
    EXPECT_FALSE(PathExists(out)) << c.label;
    if (c.code == 1) {
      // A failure of the work is told in a single line, without the hint to the help.
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.label << ": " << r.err;
    } else {
      // The leading newline in the searched text means that a message must stand before the hint.
      // With the count of two below, the output is exactly that message and the hint.
      EXPECT_NE(r.err.find("\nTry 'vokflag draw --help' for more information.\n"), std::string::npos)
          << c.label << ": " << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << c.label << ": " << r.err;
    }
  }
}

// On anamorphic PAL pixels (--par) contain keeps a 3:2 flag's displayed
// shape: 180x144 at 16:15 shows as 192x144, where the flag is 180x128
// pixels; at 64:45 it shows as 256x144, where the flag is 216 / (64/45) =
// 151.9 pixels wide. Stretch fills the rectangle whatever the pixels.
TEST(DrawCommand, ParKeepsThePicturesShapeOnNonSquarePixels) {
  TempDir dir;
  // One flat colour, so scaling cannot change a pixel and the flag's edges can be found exactly.
  WritePng(dir.File("flag.png"), 30, 20, std::vector<uint32_t>(600, 0xFFC02040u));
  struct Case {
    const char* label;
    const char* fit;
    const char* par;
    // Square pixels give 180 / 1.5 = 120 rows, and (144 - 120) / 2 = 12 above them. At 16:15 the
    // 128 rows leave 8 above. At 64:45 the 151.9 columns leave 14.06 at each side, which rounds to
    // columns 14 to 166.
    int left, top, right, bottom;  // the flag's pixels
  } const cases[] = {
      {"square pixels", "contain", "1:1", 0, 12, 180, 132},
      {"4:3 PAL", "contain", "16:15", 0, 8, 180, 136},
      {"16:9 PAL", "contain", "64:45", 14, 0, 166, 144},
      {"16:9 PAL, decimal", "contain", "1.4222222222:1", 14, 0, 166, 144},
      {"stretch ignores it", "stretch", "64:45", 0, 0, 180, 144},
  };
  for (const Case& c : cases) {
    // No --rect is given, so the flag is fitted into the whole frame.
    ProgramRun r = Draw({"--picture", dir.File("flag.png"), "--frame", "180x144", "--fit", c.fit, "--par", c.par, "-o",
                         dir.File("out.png")});
    ASSERT_EQ(r.code, 0) << c.label << ": " << r.err;
    BgraImage out;
    ASSERT_TRUE(ReadPng(dir.File("out.png"), out)) << c.label;
    // Wrong pixels are counted and reported once, as a misplaced flag could otherwise print
    // thousands of the 25920 pixels.
    int wrong = 0;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        const bool in = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        wrong += out.At(x, y) != (in ? 0xFFC02040u : 0u);
      }
    EXPECT_EQ(wrong, 0) << c.label;
  }
}

// A picture that cannot be drawn is named with the picture service's reason,
// in the one line of the error.
TEST(DrawCommand, SaysWhyAPictureCannotBeDrawn) {
  TempDir dir;
  WritePng(dir.File("pic.png"), 4, 2, kPicture);
  const auto png = ReadFileBytes(dir.File("pic.png"));
  // Half of a real PNG still begins with the PNG signature, so it is recognised as a picture and
  // fails later, as truncated. The text file has the right extension but no such beginning, and
  // gets another reason.
  WriteFileBytes(dir.File("cut.png"), std::vector<unsigned char>(png.begin(), png.begin() + long(png.size() / 2)));
  const std::string text = "not a picture at all\n";
  WriteFileBytes(dir.File("notes.png"), std::vector<unsigned char>(text.begin(), text.end()));
  struct Case {
    const char* label;
    std::string file;
    const char* reason;
  } const cases[] = {
      {"missing file", "none.png", "picture file not found"},
      {"a text file", "notes.png", "not a picture"},
      {"cut in half", "cut.png", "truncated picture"},
  };
  for (const Case& c : cases) {
    const std::string out = dir.File("x.png");
    ProgramRun r = Draw({"--picture", dir.File(c.file), "-o", out});
    EXPECT_EQ(r.code, 1) << c.label << ": " << r.err;
    EXPECT_FALSE(PathExists(out)) << c.label;
    // Searching backwards from position 0 can match just at the start, so this tests a prefix:
    // program, command, file, reason. More detail may follow the reason, as long as it stays on
    // the same line.
    EXPECT_EQ(r.err.rfind("vokflag: draw: " + dir.File(c.file) + ": " + c.reason, 0), 0u) << c.label << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.label << ": " << r.err;
  }
}
