// JPEG, GIF and the run-length bitmap forms.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/hostlibs/VokPicture/PictureFiles.h"

namespace {

// Lossy pixels are compared channel by channel within a tolerance.
void ExpectNear(uint32_t want, uint32_t got, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((want >> shift) & 0xFF), b = int((got >> shift) & 0xFF);
    EXPECT_LE(std::abs(a - b), tolerance) << std::hex << "want " << want << " got " << got;
  }
}

TEST(JpegDecode, ColourGreyAndCmykComeBackOpaqueAndUpright) {
  // 16 x 16: the top half one colour, the bottom half another, so that the
  // row order shows and each half has whole blocks of flat colour.
  const uint32_t top = 0xFFD02010, bottom = 0xFF1060E0;
  std::vector<uint32_t> rgb(256), grey(256), cmyk(256);
  for (int i = 0; i < 256; ++i) {
    const bool upper = i < 128;
    rgb[size_t(i)] = upper ? top : bottom;
    grey[size_t(i)] = upper ? 0xFFC8C8C8 : 0xFF202020;
    // Stored inverted as the Adobe marker says: red is C 255 (no cyan),
    // M 0, Y 0, K 255 (no black); blue is C 0, M 0, Y 255, K 255.
    cmyk[size_t(i)] = upper ? 0xFF0000FFu : 0xFFFF0000u;
  }
  struct Case {
    const char* label;
    Bytes file;
    uint32_t top, bottom;
  };
  const Case cases[] = {
      {"RGB", MakeJpeg(16, 16, rgb, 3), top, bottom},
      {"grey", MakeJpeg(16, 16, grey, 1), 0xFFC8C8C8, 0xFF202020},
      {"CMYK", MakeJpeg(16, 16, cmyk, 4), 0xFFFF0000, 0xFF0000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Loaded r = LoadBytes(c.file);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(CRect(0, 0, 16, 16), r.rect);
    // Memory row 0 is the bottom of the picture.
    ExpectNear(c.bottom, r.pixels[16 * 2 + 3], 4);
    ExpectNear(c.top, r.pixels[16 * 13 + 12], 4);
  }
}

TEST(GifDecode, FirstPictureOnItsScreenWithTransparency) {
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  GifLayout s;
  s.screenW = 4;
  s.screenH = 3;
  s.left = 1;
  s.top = 1;
  s.width = 3;
  s.height = 2;
  s.palette = palette;
  s.indices = {1, 2, 3, 3, 0, 1};
  s.transparent = 0;
  s.secondFrame = true;  // must not be painted over the first
  const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, T = 0;
  // Screen rows bottom-up: the picture covers rows 1 and 2 from the top,
  // columns 1 to 3; index 0 is transparent.
  const std::vector<uint32_t> expect = {T, B, T, R,   // bottom screen row
                                        T, R, G, B,   // middle
                                        T, T, T, T};  // top, not covered
  const Loaded r = LoadBytes(MakeGif(s));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(CRect(0, 0, 4, 3), r.rect);
  EXPECT_EQ(expect, r.pixels);

  // Interlaced rows land where they belong: nine rows, each its own colour.
  GifLayout tall;
  tall.screenW = 1;
  tall.screenH = 9;
  tall.width = 1;
  tall.height = 9;
  tall.palette = palette;
  tall.palette.resize(16);
  for (int i = 0; i < 9; ++i) tall.palette[size_t(i)] = uint32_t(i * 20);
  for (int i = 0; i < 9; ++i) tall.indices.push_back(uint8_t(i));
  tall.interlace = true;
  const Loaded t = LoadBytes(MakeGif(tall));
  ASSERT_TRUE(t.ok);
  for (int y = 0; y < 9; ++y) EXPECT_EQ(0xFF000000u | uint32_t(y * 20), t.pixels[size_t(8 - y)]) << y;
}

// Run-length bitmaps, 4 x 3 with palette colours P0..P3, runs given in the
// file's row order (bottom row first).
const std::vector<uint32_t> kRlePalette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
constexpr uint32_t P0 = 0xFF000000, P1 = 0xFF0000FF, P2 = 0xFF00FF00, P3 = 0xFFFF0000, T = 0;

BmpLayout Rle(int bits, Bytes runs, int height = 3) {
  BmpLayout s;
  s.width = 4;
  s.height = height;
  s.bitCount = bits;
  s.compression = bits == 8 ? 1 : 2;
  s.palette = kRlePalette;
  s.colorsUsed = 4;
  s.pixels = std::move(runs);
  return s;
}

TEST(BmpDecode, RunLengthFormsWithRunsDeltasAndSkippedPixels) {
  struct Case {
    const char* label;
    BmpLayout layout;
    std::vector<uint32_t> expect;  // bottom-up
  };
  const Case cases[] = {
      {"RLE8: run, absolute run, delta, early line end",
       Rle(8, {2, 1, 0, 0,                 // bottom: P1 P1, the rest skipped by the line end
               0, 3, 3, 2, 1, 0, 1, 0, 0, 0,  // absolute run of 3 (padded to even), one P0
               0, 2, 1, 0, 2, 2, 0, 1}),      // delta one right, two P2, end of bitmap
       {P1, P1, T, T, P3, P2, P1, P0, T, P2, P2, T}},
      {"RLE8: a delta across rows", Rle(8, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}),
       {P1, T, T, T, T, T, T, P2, T, T, T, T}},
      {"RLE4: alternating nibbles and an odd absolute run",
       Rle(4, {4, 0x12, 0, 0,          // bottom: P1 P2 P1 P2
               0, 3, 0x30, 0x10, 1, 0x00, 0, 0,  // absolute P3 P0 P1 (two bytes), one P0, end of line
               3, 0x23, 0, 1}),         // P2 P3 P2, end of bitmap
       {P1, P2, P1, P2, P3, P0, P1, P0, P2, P3, P2, T}},
      {"RLE8 top-down", Rle(8, {4, 3, 0, 0, 4, 2, 0, 0, 4, 1, 0, 1}, -3),
       {P1, P1, P1, P1, P2, P2, P2, P2, P3, P3, P3, P3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Loaded r = LoadBytes(MakeBmp(c.layout));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(CRect(0, 0, 4, 3), r.rect);
    EXPECT_EQ(c.expect, r.pixels);
  }
}

}  // namespace
