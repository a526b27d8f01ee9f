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

// A library larger than one sheet: refused with the values that would work,
// or paged (--page N, or every sheet through %d in the name), each sheet at
// most 16000 pixels a side so that ImageMagick opens it, with a note on what
// was chosen and progress only on a terminal.
TEST(LibrarySheet, ALargeLibraryIsPagedAndEverySheetOpens) {
  TempDir dir;
  const std::string lib = dir.File("lib");
  ASSERT_EQ(VokflagIn(dir, {"library", "init", lib}).code, 0);
  // 85 flags: in one column that is 79 on the first sheet and 6 on the
  // second.
  WriteFileBytes(dir.File("p.bmp"), MakeTinyBmp(6, 4, 0x2040C0));
  const ProgramRun added = RunShell("cd " + ShellQuote(dir.Path()) + " && for i in $(seq 1 85); do cp p.bmp f$i.bmp && " +
                                    ShellQuote(VOK_PROGRAM_FILE) + " -q library add f$i.bmp --id F$i --library " +
                                    ShellQuote(lib) + " >/dev/null || exit 1; done");
  ASSERT_EQ(added.code, 0) << added.err;

  const std::vector<std::string> sheet = {"library", "sheet", "--library", lib, "--columns", "1"};
  auto With = [&](std::vector<std::string> more) {
    std::vector<std::string> args = sheet;
    args.insert(args.end(), more.begin(), more.end());
    return VokflagIn(dir, args);
  };
  const ProgramRun refused = With({"-o", "s.png"});
  EXPECT_EQ(refused.code, 2);
  for (const char* works : {"--page 1 to 2", "-o s-%d.png for s-1.png to s-2.png", "--columns 2 to 79"})
    EXPECT_NE(refused.err.find(works), std::string::npos) << works << " not named in: " << refused.err;
  EXPECT_FALSE(PathExists(dir.File("s.png")));

  const ProgramRun all = With({"-o", "s-%d.png"});
  ASSERT_EQ(all.code, 0) << all.err;
  EXPECT_NE(all.err.find("85 flags on 2 sheets of up to 79 (1 column, 79 rows): s-1.png to s-2.png"),
            std::string::npos)
      << all.err;
  EXPECT_EQ(all.err.find("painting"), std::string::npos) << "progress where nobody watches: " << all.err;
  struct Sheet {
    const char* file;
    int height;
  };
  for (const Sheet& s : {Sheet{"s-1.png", 50 + 10 + 79 * 200}, Sheet{"s-2.png", 50 + 10 + 6 * 200}}) {
    BgraImage image;
    ASSERT_TRUE(ReadPng(dir.File(s.file), image)) << s.file;
    EXPECT_EQ(image.width, 220) << s.file;
    EXPECT_EQ(image.height, s.height) << s.file;
    const ProgramRun opened = RunShell("identify -format '%wx%h' " + ShellQuote(dir.File(s.file)));
    EXPECT_EQ(opened.code, 0) << s.file << ": " << opened.err;
    EXPECT_EQ(opened.out, "220x" + std::to_string(s.height)) << s.file << ": " << opened.err;
  }
  EXPECT_FALSE(PathExists(dir.File("s-3.png")));

  // One sheet of them: the same picture as in the whole run.
  const ProgramRun second = With({"--page", "2", "-o", "p2.png"});
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.err.find("sheet 2 of 2, flags 80 to 85 of 85 flags"), std::string::npos) << second.err;
  BgraImage paged, whole;
  ASSERT_TRUE(ReadPng(dir.File("p2.png"), paged));
  ASSERT_TRUE(ReadPng(dir.File("s-2.png"), whole));
  EXPECT_EQ(paged.pixels, whole.pixels);

  const ProgramRun beyond = With({"--page", "3", "-o", "p3.png"});
  EXPECT_EQ(beyond.code, 2);
  EXPECT_NE(beyond.err.find("take 2 sheets (--page 1 to 2)"), std::string::npos) << beyond.err;
  const ProgramRun wide = VokflagIn(dir, {"library", "sheet", "--library", lib, "--columns", "80", "-o", "w.png"});
  EXPECT_EQ(wide.code, 2);
  EXPECT_NE(wide.err.find("--columns needs a number from 1 to 79"), std::string::npos) << wide.err;

  // On a terminal the painting shows its progress (script(1) gives the
  // program one); -q silences it with the notes.
  std::string line = ShellQuote(VOK_PROGRAM_FILE);
  for (const std::string& a : sheet) line += " " + ShellQuote(a);
  const ProgramRun watched = RunShell("cd " + ShellQuote(dir.Path()) + " && script -qec " +
                                      ShellQuote(line + " --page 2 -o t.png") + " /dev/null");
  EXPECT_NE(watched.out.find("painting flag 6 of 6"), std::string::npos) << watched.out;
  const ProgramRun quiet = RunShell("cd " + ShellQuote(dir.Path()) + " && script -qec " +
                                    ShellQuote(line + " -q --page 2 -o q.png") + " /dev/null");
  EXPECT_EQ(quiet.out.find("vokflag:"), std::string::npos) << quiet.out;
  EXPECT_EQ(quiet.out.find("painting"), std::string::npos) << quiet.out;
}

// A folder name that is not UTF-8 (from another code page) is drawn with
// its stray bytes escaped; no toolkit warning reaches the terminal.
TEST(LibrarySheet, AFolderNameThatIsNotUtf8DrawsWithoutAWarning) {
  TempDir dir;
  const std::string lib = dir.File("lib\xff");
  std::filesystem::copy(VOK_SAMPLE_LIBRARY, lib, std::filesystem::copy_options::recursive);
  const ProgramRun r = VokflagIn(dir, {"library", "sheet", "--library", lib, "-o", "s.png"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("Pango"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("vokflag:"), std::string::npos) << r.err;
  BgraImage sheet;
  EXPECT_TRUE(ReadPng(dir.File("s.png"), sheet));
}
}  // namespace
