// vokflag library sheet on a library made for the test: the cells lie where
// the layout says, each picture keeps its shape, a flag whose picture is
// missing gets its marked cell and the sheet is still made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/integration/VokflagRun.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyPicture.h"

namespace {
// 0xRRGGBB of a pixel.
uint32_t Rgb(const BgraImage& image, int x, int y) { return image.At(x, y) & 0xFFFFFF; }

// The sheet's layout, as the help states it: cells of 200 x 200 from
// (10, 50), the picture box 180 x 120 at 10 from the cell's corner.
constexpr int kLeft = 10, kTop = 50, kCell = 200, kInset = 10;
int BoxX(int column) { return kLeft + column * kCell + kInset; }
int BoxY(int row) { return kTop + row * kCell + kInset; }

TEST(LibrarySheet, CellsInTheGridKeepTheirPicturesShapeAndMarkAMissingPicture) {
  TempDir dir;
  const std::string lib = dir.File("lib");
  ASSERT_EQ(VokflagIn(dir, {"library", "init", lib}).code, 0);
  WriteFileBytes(dir.File("wide.bmp"), MakeTinyBmp(40, 20, 0xFF0000));
  WriteFileBytes(dir.File("tall.bmp"), MakeTinyBmp(20, 40, 0x00FF00));
  WriteFileBytes(dir.File("gone.bmp"), MakeTinyBmp(30, 30, 0x0000FF));
  for (const auto& [picture, id] : {std::pair{"wide.bmp", "WIDE"}, {"tall.bmp", "TALL"}, {"gone.bmp", "GONE"}}) {
    ProgramRun added = VokflagIn(dir, {"library", "add", dir.File(picture), "--id", id, "--english", id,
                                  "--chinese", "\xe6\x97\x97", "--library", lib});
    ASSERT_EQ(added.code, 0) << id << ": " << added.err;
  }
  std::filesystem::remove(lib + "/Sub1/gone.bmp");

  const ProgramRun made = VokflagIn(dir, {"library", "sheet", "--library", lib, "--columns", "2", "-o", "sheet.png"});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_NE(made.err.find("flags without a picture, marked on the sheet: GONE"), std::string::npos) << made.err;
  BgraImage s;
  ASSERT_TRUE(ReadPng(dir.File("sheet.png"), s));
  EXPECT_EQ(s.width, 2 * kLeft + 2 * kCell);
  EXPECT_EQ(s.height, kTop + kLeft + 2 * kCell);

  const uint32_t white = 0xFFFFFF, grey = 0xD1D1D1, crossRed = 0xCC0000, background = 0xE6E6E6;
  struct Point {
    const char* label;
    int x, y;
    uint32_t rgb;
  };
  const Point points[] = {
      // WIDE, 2:1, fills the box's width, 90 rows centred: white above it.
      {"wide picture's middle", BoxX(0) + 90, BoxY(0) + 60, 0xFF0000},
      {"wide picture's top row", BoxX(0) + 90, BoxY(0) + 16, 0xFF0000},
      {"above the wide picture", BoxX(0) + 90, BoxY(0) + 5, white},
      // TALL, 1:2, fills the box's height, 60 columns centred.
      {"tall picture's middle", BoxX(1) + 90, BoxY(0) + 60, 0x00FF00},
      {"tall picture's left column", BoxX(1) + 61, BoxY(0) + 60, 0x00FF00},
      {"left of the tall picture", BoxX(1) + 20, BoxY(0) + 60, white},
      // GONE: grey, crossed out in red.
      {"missing picture's box", BoxX(0) + 90, BoxY(1) + 10, grey},
      {"missing picture's cross", BoxX(0) + 90, BoxY(1) + 60, crossRed},
      {"no fourth cell", BoxX(1) + 90, BoxY(1) + 60, background},
  };
  for (const Point& p : points) EXPECT_EQ(Rgb(s, p.x, p.y), p.rgb) << p.label << std::hex << " " << Rgb(s, p.x, p.y);

  // Text under each picture: the identifier's row holds dark pixels.
  for (int cell = 0; cell < 3; ++cell) {
    const int x0 = BoxX(cell % 2), y0 = BoxY(cell / 2) + 124;
    int dark = 0;
    for (int y = y0; y < y0 + 18; ++y)
      for (int x = x0; x < x0 + 180; ++x) dark += Rgb(s, x, y) < 0x404040;
    EXPECT_GT(dark, 20) << "cell " << cell << " shows no identifier";
  }
}

TEST(LibrarySheet, CategoriesChooseTheFlagsAndBadOptionsAreUsage) {
  TempDir dir;
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int exit, width, height;
  };
  const Case cases[] = {
      {"the sample's organizations", {"--category", "organizations"}, 0, 620, 260},
      {"both named categories, 5 a row", {"--category", "0,1", "--columns", "5"}, 0, 1020, 660},
      {"an empty category", {"--category", "3"}, 0, 220, 260},
      {"unknown category", {"--category", "7"}, 2, 0, 0},
      {"no columns", {"--columns", "0"}, 2, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"library", "sheet", "--library", VOK_SAMPLE_LIBRARY, "-o", "s.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::filesystem::remove(dir.File("s.png"));
    const ProgramRun r = VokflagIn(dir, args);
    EXPECT_EQ(r.code, c.exit) << c.label << ": " << r.err;
    BgraImage s;
    if (c.exit != 0) {
      EXPECT_FALSE(PathExists(dir.File("s.png"))) << c.label;
      continue;
    }
    ASSERT_TRUE(ReadPng(dir.File("s.png"), s)) << c.label;
    EXPECT_EQ(s.width, c.width) << c.label;
    EXPECT_EQ(s.height, c.height) << c.label;
  }
}
// "-o -" hands the same sheet to a pipe.
TEST(LibrarySheet, WritesToStandardOutput) {
  TempDir dir;
  const ProgramRun piped =
      VokflagIn(dir, {"library", "sheet", "--library", VOK_SAMPLE_LIBRARY, "--category", "organizations", "-o", "-"});
  ASSERT_EQ(piped.code, 0) << piped.err;
  ASSERT_EQ(VokflagIn(dir, {"library", "sheet", "--library", VOK_SAMPLE_LIBRARY, "--category", "organizations", "-o",
                            "file.png"}).code, 0);
  WriteFileText(dir.File("piped.png"), piped.out);
  BgraImage fromPipe, fromFile;
  ASSERT_TRUE(ReadPng(dir.File("piped.png"), fromPipe));
  ASSERT_TRUE(ReadPng(dir.File("file.png"), fromFile));
  EXPECT_EQ(fromPipe.width, 620);
  EXPECT_EQ(fromPipe.pixels, fromFile.pixels);
  EXPECT_FALSE(PathExists(dir.File("-")));
}
}  // namespace
