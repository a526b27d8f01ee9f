// Decoding picture files into straight BGRA, rows bottom-up.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "tests/hostlibs/VokPicture/PictureFiles.h"
#include "tests/support/TempDir.h"
#include "hostapi/VokPicture.h"
#include "platform/GlobalMemory.h"

namespace {

// The picture that every fixture stores: 5 x 3 (an odd width, so rows of
// most depths need padding), given top row first.
constexpr int kW = 5, kH = 3;
// All four entries are opaque, and the channel values include 0x01, 0x20, 0x40, 0x80 and 0xC0
// besides 0 and 0xFF. The 16-bit helpers below sort them into three levels by the limits 0x20 and
// 0x80, so a new colour here has to fit those levels as well.
const uint32_t kPalette[4] = {0xFF000000, 0xFFFFFFFF, 0xFF2040C0, 0xFF80FF01};
// No two rows are equal, not even when only the low bit of each index is kept (01010, 11100,
// 10010). A picture read upside down or with rows swapped therefore fails in the 1-bit cases too.
const int kIndex[kH][kW] = {{0, 1, 2, 3, 0}, {1, 1, 3, 2, 2}, {3, 0, 0, 1, 2}};

// With twoColours the index is cut to its low bit, as IndexRows does when it stores 1 bit: index 2
// becomes black and index 3 becomes white.
uint32_t Expected(int x, int yFromTop, bool twoColours) {
  const int i = kIndex[yFromTop][x];
  return kPalette[twoColours ? (i & 1) : i];
}

// Pixel rows of a palette picture as stored in a bitmap file, bottom row
// first unless topDown.
Bytes IndexRows(int bits, bool topDown) {
  Bytes out;
  // Rows in a bitmap file are padded to a multiple of 4 bytes. Five pixels take 4 bytes at 1 bit
  // (5 + 31 = 36, 36 / 32 = 1) and also at 4 bits, but 8 bytes at 8 bits.
  const int stride = (kW * bits + 31) / 32 * 4;
  for (int r = 0; r < kH; ++r) {
    const int y = topDown ? r : kH - 1 - r;
    Bytes row(size_t(stride), 0);
    for (int x = 0; x < kW; ++x) {
      const int i = bits == 1 ? (kIndex[y][x] & 1) : kIndex[y][x];
      const int bit = x * bits;
      // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 1 gives bit 4 and
      // shift 0, the low half of byte 0; x = 4 gives bit 16 and shift 4, the high half of byte 2.
      // The OR relies on the row starting as zeros.
      row[size_t(bit / 8)] |= uint8_t(i << (8 - bits - bit % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Pixel rows of a picture without a palette. The encoder turns each 0xAARRGGBB colour into the
// stored value, whose low bytesPer bytes are written lowest first: 0xFF2040C0 at 3 bytes becomes
// C0 40 20, and the alpha is dropped.
Bytes DirectRows(int bytesPer, bool topDown, uint32_t (*encode)(uint32_t)) {
  Bytes out;
  // The five pixels take 10, 15 or 20 bytes at 2, 3 or 4 bytes each, which pads to 12, 16 and 20.
  const int stride = (kW * bytesPer * 8 + 31) / 32 * 4;
  for (int r = 0; r < kH; ++r) {
    const int y = topDown ? r : kH - 1 - r;
    Bytes row(size_t(stride), 0);
    for (int x = 0; x < kW; ++x) {
      const uint32_t v = encode(Expected(x, y, false));
      for (int k = 0; k < bytesPer; ++k) row[size_t(x * bytesPer + k)] = uint8_t(v >> (8 * k));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

uint32_t AsIs(uint32_t c) { return c; }
// An alpha byte of zero in every pixel; the test table expects such a picture to come back opaque,
// not invisible.
uint32_t AlphaZero(uint32_t c) { return c & 0xFFFFFF; }
uint32_t HalfAlpha(uint32_t c) { return (c & 0xFFFFFF) | 0x80000000u; }
// 16-bit forms of the palette colours: channels 0, 31 and 16 of 31 only
// appear through the mapping in the test table below.
uint32_t As555(uint32_t c) {
  // 0xFF2040C0 has the levels 16, 16 and 31, so it is stored as 0x421F.
  auto five = [](uint32_t v) { return v >= 0x80 ? 31u : v >= 0x20 ? 16u : 0u; };
  return (five((c >> 16) & 0xFF) << 10) | (five((c >> 8) & 0xFF) << 5) | five(c & 0xFF);
}
uint32_t As565(uint32_t c) {
  auto five = [](uint32_t v) { return v >= 0x80 ? 31u : v >= 0x20 ? 16u : 0u; };
  // Green has six bits here, so its middle level is 32 of 63; 0xFF2040C0 is stored as 0x841F.
  auto six = [](uint32_t v) { return v >= 0x80 ? 63u : v >= 0x20 ? 32u : 0u; };
  return (five((c >> 16) & 0xFF) << 11) | (six((c >> 8) & 0xFF) << 5) | five(c & 0xFF);
}
// What those 16-bit channels read back as: 31 of 31 is 255, 16 of 31 is
// 132 (16 * 255 / 31 rounded), 32 of 63 is 130.
uint32_t Back16(uint32_t c, bool six) {
  // The limits must stay the same as in As555 and As565. 0xFF2040C0 comes back as 0xFF8484FF from
  // 5-5-5 and as 0xFF8482FF from 5-6-5, where only green differs.
  auto ch = [&](uint32_t v, bool isGreen) -> uint32_t {
    if (v >= 0x80) return 255;
    if (v >= 0x20) return isGreen && six ? 130 : 132;
    return 0;
  };
  return 0xFF000000u | (ch((c >> 16) & 0xFF, false) << 16) | (ch((c >> 8) & 0xFF, true) << 8) | ch(c & 0xFF, false);
}

struct BmpCase {
  const char* label;
  BmpLayout layout;
  // Takes y from the top of the picture, whatever the row order in the file.
  uint32_t (*expect)(int x, int yFromTop);
};

uint32_t ExpectPalette(int x, int y) { return Expected(x, y, false); }
uint32_t ExpectTwo(int x, int y) { return Expected(x, y, true); }
uint32_t ExpectHalfAlpha(int x, int y) { return (Expected(x, y, false) & 0xFFFFFF) | 0x80000000u; }
uint32_t Expect555(int x, int y) { return Back16(Expected(x, y, false), false); }
uint32_t Expect565(int x, int y) { return Back16(Expected(x, y, false), true); }

BmpLayout Layout(int bits, bool topDown, uint32_t headerSize = 40) {
  BmpLayout s;
  s.width = kW;
  // A negative height marks a bitmap whose first stored row is the top one; the pixel rows must be
  // built with the same topDown value.
  s.height = topDown ? -kH : kH;
  s.bitCount = bits;
  s.headerSize = headerSize;
  return s;
}

BmpLayout Indexed(int bits, bool topDown, uint32_t headerSize = 40) {
  BmpLayout s = Layout(bits, topDown, headerSize);
  const int n = bits == 1 ? 2 : 4;
  s.palette.assign(kPalette, kPalette + n);
  // Zero stands for the full palette of the depth, two entries at 1 bit. At 4 and 8 bits only four
  // entries are stored, so the count has to be given.
  s.colorsUsed = bits == 1 ? 0 : 4;
  if (headerSize == 12 && bits != 1) {
    // A core header always has the full palette.
    s.palette.resize(size_t(1) << bits, 0);
  }
  s.pixels = IndexRows(bits, topDown);
  return s;
}

BmpLayout Direct(int bits, bool topDown, uint32_t (*encode)(uint32_t), uint32_t headerSize = 40) {
  BmpLayout s = Layout(bits, topDown, headerSize);
  s.pixels = DirectRows(bits / 8, topDown, encode);
  return s;
}

// Masks go in the order red, green, blue and, if present, alpha. The table passes 6 as compression
// for the bitmap with an alpha mask behind a 40-byte header.
BmpLayout WithMasks(BmpLayout s, std::vector<uint32_t> masks, uint32_t compression = 3) {
  s.compression = compression;
  s.masks = std::move(masks);
  return s;
}

TEST(BmpDecode, EveryUncompressedVariantReadsTheSamePicture) {
  const BmpCase cases[] = {
      {"1 bit", Indexed(1, false), ExpectTwo},
      {"1 bit top-down", Indexed(1, true), ExpectTwo},
      {"4 bits", Indexed(4, false), ExpectPalette},
      {"8 bits", Indexed(8, false), ExpectPalette},
      {"8 bits top-down", Indexed(8, true), ExpectPalette},
      {"8 bits core header", Indexed(8, false, 12), ExpectPalette},
      {"16 bits 5-5-5", Direct(16, false, As555), Expect555},
      {"16 bits 5-6-5 bitfields", WithMasks(Direct(16, false, As565), {0xF800, 0x07E0, 0x001F}), Expect565},
      {"16 bits 5-6-5 in a 52-byte header", WithMasks(Direct(16, true, As565, 52), {0xF800, 0x07E0, 0x001F}),
       Expect565},
      {"24 bits", Direct(24, false, AsIs), ExpectPalette},
      {"24 bits top-down", Direct(24, true, AsIs), ExpectPalette},
      {"32 bits, alpha never written", Direct(32, false, AlphaZero), ExpectPalette},
      {"32 bits with alpha", Direct(32, false, HalfAlpha), ExpectHalfAlpha},
      {"32 bits top-down", Direct(32, true, AsIs), ExpectPalette},
      {"32 bits bitfields without alpha",
       WithMasks(Direct(32, false, HalfAlpha), {0x00FF0000, 0x0000FF00, 0x000000FF}), ExpectPalette},
      {"32 bits alpha bitfields", WithMasks(Direct(32, false, HalfAlpha), {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 6),
       ExpectHalfAlpha},
      {"32 bits V5 header with alpha mask",
       WithMasks(Direct(32, true, HalfAlpha, 124), {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
       ExpectHalfAlpha},
  };
  for (const BmpCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Loaded r = LoadBytes(MakeBmp(c.layout));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(CRect(0, 0, kW, kH), r.rect);
    // The file's row order no longer matters here: decoded rows are bottom-up without padding, so
    // the top row, y = 0, starts at entry 10 of 15.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        EXPECT_EQ(c.expect(x, y), r.pixels[size_t(kH - 1 - y) * kW + size_t(x)]) << "x " << x << " y " << y;
  }
}

struct PngCase {
  const char* label;
  uint32_t format;
  std::vector<uint32_t> pixels;  // top row first
  std::vector<uint32_t> expect;  // top row first
};

TEST(PngDecode, ColourGreyPaletteAndAlphaComeBackBottomUp) {
  const std::vector<uint32_t> rgb = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF000000};
  // Colours stronger than their alpha, such as 0x80FF0000, would change if the decoder multiplied
  // them by it.
  const std::vector<uint32_t> alpha = {0x00000000, 0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF, 0x01010101};
  const std::vector<uint32_t> grey = {0xFF000000, 0xFF101010, 0xFF7F7F7F, 0xFF808080, 0xFFFEFEFE, 0xFFFFFFFF};
  const PngCase cases[] = {
      {"RGB, no alpha", PNG_FORMAT_BGR, rgb, rgb},
      {"RGBA", PNG_FORMAT_BGRA, alpha, alpha},
      {"grey", PNG_FORMAT_GRAY, grey, grey},
      {"palette", PNG_FORMAT_FLAG_COLORMAP, rgb, rgb},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Loaded r = LoadBytes(MakePng(3, 2, c.pixels, c.format));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(CRect(0, 0, 3, 2), r.rect);
    // Memory row 0 is the picture's bottom row.
    const std::vector<uint32_t> bottomUp = {c.expect[3], c.expect[4], c.expect[5],
                                            c.expect[0], c.expect[1], c.expect[2]};
    EXPECT_EQ(bottomUp, r.pixels);
  }
}

TEST(PictureService, MissingAndUnknownFilesGiveNothingAndLeaveTheRectangle) {
  TempDir dir;
  // The extension names a bitmap but the bytes are none, so the file is found and still has to be
  // refused.
  WriteFileBytes(dir.File("text.bmp"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  for (const std::string name : {"absent.png", "text.bmp", ""}) {
    SCOPED_TRACE(name);
    CRect rect(1, 2, 3, 4);
    // For the empty name the path is the folder itself, which exists but is no picture.
    EXPECT_EQ(nullptr, VokPictureLoadPicFile(name.empty() ? dir.WPath() : dir.WFile(name), rect));
    EXPECT_EQ(CRect(1, 2, 3, 4), rect);
    tagCOLOR32 block[4] = {};
    EXPECT_EQ(0, VokPictureZoomPicFile(dir.WFile(name), block, CSize(2, 2), MIXMODE_REPLACE));
    for (tagCOLOR32 c : block) EXPECT_EQ(0u, VokColorToDword(c));
  }
}

TEST(PictureService, PathsWithBackslashesReachTheFile) {
  TempDir dir;
  WriteFileBytes(dir.File("sub/flag.bmp"), MakeBmp(Direct(24, false, AsIs)));
  // The folder and file name are joined with backslashes, while the file was written through a
  // forward slash.
  CString path = dir.WPath() + CString(u"\\sub\\flag.bmp");
  CRect rect;
  DWORD* p = VokPictureLoadPicFile(path, rect);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(CRect(0, 0, kW, kH), rect);
  // The pixels come in a global memory block that belongs to the caller.
  GlobalFree(p);
}

}  // namespace

namespace {

TEST(PictureService, ZoomDrawsTheScaledPictureUprightIntoTheBlock) {
  // A 2 x 2 PNG, top row red and green, bottom row blue and white, doubled:
  // memory row 0 of the block is the bottom of the picture.
  TempDir dir;
  const std::vector<uint32_t> pic = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  WriteFileBytes(dir.File("p.png"), MakePng(2, 2, pic, PNG_FORMAT_BGR));
  std::vector<tagCOLOR32> block(16);
  ASSERT_NE(0, VokPictureZoomPicFile(dir.WFile("p.png"), block.data(), CSize(4, 4), MIXMODE_REPLACE));
  // The index is memory row times 4 plus x, so 12 is the left end of row 3, the top. Only corners
  // are compared, which leaves open how the pixels between them are blended.
  EXPECT_EQ(0xFF0000FFu, VokColorToDword(block[0]));    // bottom left: blue
  EXPECT_EQ(0xFFFFFFFFu, VokColorToDword(block[3]));    // bottom right: white
  EXPECT_EQ(0xFFFF0000u, VokColorToDword(block[12]));   // top left: red
  EXPECT_EQ(0xFF00FF00u, VokColorToDword(block[15]));   // top right: green

  // Sizes that cannot be drawn and a missing block give 0 and touch nothing.
  for (CSize bad : {CSize(0, 4), CSize(4, 0), CSize(-1, 3)}) {
    std::vector<tagCOLOR32> untouched(16);
    EXPECT_EQ(0, VokPictureZoomPicFile(dir.WFile("p.png"), untouched.data(), bad, MIXMODE_REPLACE));
    for (tagCOLOR32 c : untouched) EXPECT_EQ(0u, VokColorToDword(c));
  }
  EXPECT_EQ(0, VokPictureZoomPicFile(dir.WFile("p.png"), nullptr, CSize(4, 4), MIXMODE_REPLACE));
}

}  // namespace
