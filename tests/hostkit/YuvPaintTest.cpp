// YUV frames in the host kit: the conversion against its stated formula
// (YuvColour.h), fields of interlaced frames with chroma rows of their own,
// frames that cannot be painted, and the mix modes on frames with and
// without alpha. The table over every layout through real GStreamer frames
// is tests/gstreamer/YuvOverlayTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hostkit/FlagHost.h"
#include "hostkit/YuvColour.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vokhostkit;

constexpr YuvColor k709Limited{YuvMatrix::BT709, false, ChromaSiting::Centre};
constexpr YuvColor k601Limited{YuvMatrix::BT601, false, ChromaSiting::Centre};
constexpr YuvColor k601Full{YuvMatrix::BT601, true, ChromaSiting::Centre};
constexpr YuvColor k709Full{YuvMatrix::BT709, true, ChromaSiting::Centre};
constexpr YuvColor k2020Limited{YuvMatrix::BT2020, false, ChromaSiting::Centre};

// A few values worked out by hand from the formula, rounded to nearest.
TEST(YuvColour, ConvertsAsTheStatedFormula) {
  struct Row {
    const char* label;
    unsigned r, g, b;
    YuvColor color;
    int depth;
    unsigned y, cb, cr;
  } const rows[] = {
      {"BT.709 limited white", 255, 255, 255, k709Limited, 8, 235, 128, 128},
      {"BT.709 limited black", 0, 0, 0, k709Limited, 8, 16, 128, 128},
      {"BT.709 limited red (62.56, 102.34, 240)", 255, 0, 0, k709Limited, 8, 63, 102, 240},
      {"BT.601 limited red (81.48, 90.20, 240)", 255, 0, 0, k601Limited, 8, 81, 90, 240},
      {"BT.601 limited (10, 200, 30): 122.33, 81.50, 56.69", 10, 200, 30, k601Limited, 8, 122, 81, 57},
      {"BT.601 full red: Cr 255.5 clamped", 255, 0, 0, k601Full, 8, 76, 85, 255},
      {"BT.601 full blue: Cb 255.5 clamped", 0, 0, 255, k601Full, 8, 29, 255, 107},
      {"BT.709 limited 10-bit white", 255, 255, 255, k709Limited, 10, 940, 512, 512},
      {"BT.2020 limited 10-bit green (657.93, 189.11, 100.03)", 0, 255, 0, k2020Limited, 10, 658, 189, 100},
      {"BT.709 full 10-bit grey 128 (513.51)", 128, 128, 128, k709Full, 10, 514, 512, 512},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const YuvExact e = ExactYuv(row.r, row.g, row.b, row.color, row.depth);
    EXPECT_EQ(std::lround(e.y), long(row.y));
    EXPECT_EQ(std::lround(e.cb), long(row.cb));
    EXPECT_EQ(std::lround(e.cr), long(row.cr));
    const YuvConverter conv(row.color, row.depth);
    EXPECT_EQ(conv.Luma(row.r, row.g, row.b), row.y);
    // A block of one pixel of alpha 255 and one of another colour at alpha 0.
    EXPECT_EQ(conv.ChromaB(255 * row.r, 255 * row.g, 255 * row.b, 255), row.cb);
    EXPECT_EQ(conv.ChromaR(255 * row.r, 255 * row.g, 255 * row.b, 255), row.cr);
  }
}

// The integer conversion rounds the formula's value to nearest over a grid
// of colours, every matrix, range and depth; a block's chroma is that of
// its alpha-weighted mean colour.
TEST(YuvColour, IntegerConversionRoundsTheFormula) {
  int off = 0;
  for (YuvColor color : {k709Limited, k601Limited, k601Full, k709Full, k2020Limited})
    for (int depth : {8, 10}) {
      const YuvConverter conv(color, depth);
      for (unsigned r = 0; r < 256; r += 15)
        for (unsigned g = 0; g < 256; g += 17)
          for (unsigned b = 0; b < 256; b += 5) {
            const YuvExact e = ExactYuv(r, g, b, color, depth);
            off += std::fabs(conv.Luma(r, g, b) - e.y) > 0.51;
            // Two pixels, weights 200 and 55: the mean colour's chroma.
            const unsigned r2 = 255 - r, g2 = 255 - g, b2 = 255 - b;
            const YuvExact m = ExactYuv((200.0 * r + 55.0 * r2) / 255, (200.0 * g + 55.0 * g2) / 255,
                                        (200.0 * b + 55.0 * b2) / 255, color, depth);
            off += std::fabs(conv.ChromaB(200 * r + 55 * r2, 200 * g + 55 * g2, 200 * b + 55 * b2, 255) - m.cb) > 0.51;
            off += std::fabs(conv.ChromaR(200 * r + 55 * r2, 200 * g + 55 * g2, 200 * b + 55 * b2, 255) - m.cr) > 0.51;
          }
    }
  EXPECT_EQ(off, 0);
}

// A planar 8-bit frame the test owns: planes 0..3 as the layout has them.
struct Frame {
  HostFrame host;
  std::vector<std::vector<uint8_t>> planes;
  // Plane p with `rows` rows of `stride` bytes, filled with `fill`.
  void Plane(int p, int stride, int rows, uint8_t fill) {
    planes.resize(4);
    planes[size_t(p)].assign(size_t(stride) * rows, fill);
    host.planes[p] = planes[size_t(p)].data();
    host.strides[p] = stride;
  }
  uint8_t At(int p, int x, int y) const { return planes[size_t(p)][size_t(y * host.strides[p] + x)]; }
};

Frame MakeFrame(FrameLayout layout, int w, int h) {
  Frame f;
  f.host.layout = layout;
  f.host.width = w, f.host.height = h;
  f.host.color = k601Limited;
  switch (layout) {
    case FrameLayout::I420:
      f.Plane(0, w, h, 50), f.Plane(1, w / 2, h / 2, 100), f.Plane(2, w / 2, h / 2, 150);
      break;
    case FrameLayout::Y42B:
      f.Plane(0, w, h, 50), f.Plane(1, w / 2, h, 100), f.Plane(2, w / 2, h, 150);
      break;
    case FrameLayout::AYUV: f.Plane(0, w * 4, h, 0); break;
    default: ADD_FAILURE() << "no such test frame";
  }
  f.host.pixels = f.host.planes[0];
  f.host.pitch = f.host.strides[0];
  return f;
}

// An opaque 8 x 8 picture whose rows each have their own colour.
uint32_t RowColour(int y) { return 0xFF000000u | uint32_t(y * 30) << 16 | uint32_t(200 - y * 20) << 8 | uint32_t(40 + y * 25); }

std::string RowsPicture(const TempDir& dir) {
  BgraImage pic;
  pic.width = pic.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pic.pixels.push_back(RowColour(y));
  const std::string path = dir.File("rows.png");
  EXPECT_TRUE(WritePng(path, pic));
  return path;
}

FlagSettings Stretched(const std::string& picture, MIXMODE mix = MIXMODE_OVER) {
  FlagSettings s;
  s.picture = picture;
  s.fit = PictureFit::Stretch;
  s.mix = mix;
  return s;
}

// The chroma the reference gives the mean colour of picture rows a and b.
YuvExact MeanOfRows(int a, int b) {
  auto ch = [](uint32_t c, int shift) { return double((c >> shift) & 255); };
  const uint32_t p = RowColour(a), q = RowColour(b);
  return ExactYuv((ch(p, 16) + ch(q, 16)) / 2, (ch(p, 8) + ch(q, 8)) / 2, (ch(p, 0) + ch(q, 0)) / 2, k601Limited, 8);
}

// Painting one field changes only the luma rows of its parity; in a 4:2:0
// frame each field has its own chroma rows (chroma row c belongs to field
// c % 2 and is made of that field's luma rows 4 (c / 2) + c % 2 and that
// plus 2), in 4:2:2 a chroma row is its luma row. Both fields together are
// the whole flag.
TEST(YuvFields, AFieldPaintsItsOwnRowsAndChroma) {
  TempDir dir;
  const std::string picture = RowsPicture(dir);
  struct Row {
    const char* label;
    FrameLayout layout;
    int chromaRows;
    // The picture rows whose mean colour chroma row c of a field shows.
    int (*first)(int c), (*second)(int c);
  } const rows[] = {
      {"4:2:0", FrameLayout::I420, 4, [](int c) { return 4 * (c / 2) + c % 2; },
       [](int c) { return 4 * (c / 2) + c % 2 + 2; }},
      {"4:2:2", FrameLayout::Y42B, 8, [](int c) { return c; }, [](int c) { return c; }},
  };
  for (const Row& row : rows)
    for (FieldRows field : {FieldRows::Even, FieldRows::Odd}) {
      const int parity = field == FieldRows::Odd ? 1 : 0;
      SCOPED_TRACE(std::string(row.label) + (parity ? ", odd field" : ", even field"));
      Frame f = MakeFrame(row.layout, 8, 8);
      f.host.rows = field;
      FlagPainter painter;
      const PaintResult result = painter.Paint(Stretched(picture), PixelBox{0, 0, 8, 8}, 0, f.host);
      ASSERT_TRUE(result.painted) << result.reason;
      for (int y = 0; y < 8; ++y) {
        const uint32_t c = RowColour(y);
        const double want = y % 2 == parity ? ExactYuv((c >> 16) & 255, (c >> 8) & 255, c & 255, k601Limited, 8).y : 50;
        for (int x = 0; x < 8; ++x) EXPECT_NEAR(f.At(0, x, y), want, 1.0) << "luma row " << y;
      }
      for (int c = 0; c < row.chromaRows; ++c) {
        const YuvExact e = MeanOfRows(row.first(c), row.second(c));
        const bool ours = c % 2 == parity;
        for (int x = 0; x < 4; ++x) {
          EXPECT_NEAR(f.At(1, x, c), ours ? e.cb : 100, 1.0) << "chroma row " << c;
          EXPECT_NEAR(f.At(2, x, c), ours ? e.cr : 150, 1.0) << "chroma row " << c;
        }
      }
    }
  // One painter painting the even field and then the odd one into the same
  // frame: each field gets its own rows, none the other's kept layer.
  Frame both = MakeFrame(FrameLayout::I420, 8, 8);
  FlagPainter fields;
  for (FieldRows field : {FieldRows::Even, FieldRows::Odd}) {
    both.host.rows = field;
    ASSERT_TRUE(fields.Paint(Stretched(picture), PixelBox{0, 0, 8, 8}, 0, both.host).painted);
  }
  for (int y = 0; y < 8; ++y) {
    const uint32_t c = RowColour(y);
    EXPECT_NEAR(both.At(0, 3, y), ExactYuv((c >> 16) & 255, (c >> 8) & 255, c & 255, k601Limited, 8).y, 1.0) << y;
  }
  for (int c = 0; c < 4; ++c)
    EXPECT_NEAR(both.At(2, 1, c), MeanOfRows(4 * (c / 2) + c % 2, 4 * (c / 2) + c % 2 + 2).cr, 1.0) << c;
  // The whole frame of the same 4:2:0 flag takes its chroma rows from luma
  // rows 2c and 2c + 1: not what either field shows.
  Frame whole = MakeFrame(FrameLayout::I420, 8, 8);
  FlagPainter painter;
  ASSERT_TRUE(painter.Paint(Stretched(picture), PixelBox{0, 0, 8, 8}, 0, whole.host).painted);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(whole.At(1, 0, c), MeanOfRows(2 * c, 2 * c + 1).cb, 1.0) << c;
  EXPECT_GT(std::fabs(MeanOfRows(0, 1).cb - MeanOfRows(0, 2).cb), 3) << "the fixture tells the two apart";
  // Six rows: the odd field's row 5 would take chroma row 3, past the
  // plane's three; its luma is painted all the same, and no chroma row
  // beyond the plane is touched.
  Frame six = MakeFrame(FrameLayout::I420, 8, 6);
  six.host.rows = FieldRows::Odd;
  ASSERT_TRUE(painter.Paint(Stretched(picture), PixelBox{0, 0, 8, 6}, 0, six.host).painted);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(six.At(0, 0, y) != 50, y % 2 == 1) << "luma row " << y;
  EXPECT_NE(six.At(1, 0, 1), 100) << "the odd field's chroma row";
  EXPECT_EQ(six.At(1, 0, 0), 100);
  EXPECT_EQ(six.At(1, 0, 2), 100);

  // An interlaced frame painted whole (a still flag paints both fields at
  // once) keeps each field's chroma rows.
  Frame inter = MakeFrame(FrameLayout::I420, 8, 8);
  inter.host.interlaced = true;
  FlagPainter still;
  ASSERT_TRUE(still.Paint(Stretched(picture), PixelBox{0, 0, 8, 8}, 0, inter.host).painted);
  for (int c = 0; c < 4; ++c)
    EXPECT_NEAR(inter.At(1, 0, c), MeanOfRows(4 * (c / 2) + c % 2, 4 * (c / 2) + c % 2 + 2).cb, 1.0) << c;
  // Six interlaced rows: the chroma planes have the fourth row such a frame
  // is given, which holds the odd field's row 5 and is painted too.
  Frame sixRows = MakeFrame(FrameLayout::I420, 8, 6);
  sixRows.Plane(1, 4, 4, 100), sixRows.Plane(2, 4, 4, 150);
  sixRows.host.interlaced = true;
  ASSERT_TRUE(still.Paint(Stretched(picture), PixelBox{0, 0, 8, 6}, 0, sixRows.host).painted);
  for (int c = 0; c < 4; ++c) EXPECT_NE(sixRows.At(1, 0, c), 100) << "chroma row " << c;
}

// A frame whose planes do not hold what its layout needs fails with the
// reason and is left as it was.
TEST(YuvFrames, BadFramesFailWithAReason) {
  TempDir dir;
  const std::string picture = RowsPicture(dir);
  struct Row {
    const char* label;
    FrameLayout layout;
    int width;
    void (*spoil)(HostFrame&);
    const char* said;
  } const rows[] = {
      {"a missing chroma plane", FrameLayout::I420, 8, [](HostFrame& f) { f.planes[2] = nullptr; }, "no plane 2"},
      {"chroma rows too short", FrameLayout::I420, 8, [](HostFrame& f) { f.strides[1] = 3; },
       "plane 1 has rows shorter than its width needs (3 bytes, at least 4)"},
      {"v210 rows shorter than whole groups of six", FrameLayout::V210, 12, [](HostFrame& f) { f.strides[0] = 31; },
       "plane 0 has rows shorter than its width needs (31 bytes, at least 32)"},
      {"UYVY rows of an odd width", FrameLayout::UYVY, 5, [](HostFrame& f) { f.strides[0] = 10; },
       "(10 bytes, at least 12)"},
      {"a negative stride", FrameLayout::AYUV, 8, [](HostFrame& f) { f.strides[0] = -32; }, "rows shorter"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<uint8_t> memory(4096, 7);
    HostFrame f;
    f.layout = row.layout;
    f.width = row.width, f.height = 8;
    for (int p = 0; p < 4; ++p) f.planes[p] = memory.data() + p * 1024, f.strides[p] = 64;
    row.spoil(f);
    FlagPainter painter;
    const PaintResult result = painter.Paint(Stretched(picture), PixelBox{0, 0, 8, 8}, 0, f);
    EXPECT_FALSE(result.painted);
    EXPECT_NE(result.reason.find(row.said), std::string::npos) << result.reason;
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 7), 4096) << "nothing written";
  }
}

// The mix modes: UNDER leaves a frame without alpha as it is (video is
// opaque over the flag) and on AYUV puts the frame's alpha over the flag;
// REPLACE writes the flag's samples and its alpha; OVER blends by alpha.
TEST(YuvFrames, MixModesFollowTheFramesAlpha) {
  TempDir dir;
  BgraImage pic;
  pic.width = pic.height = 4;
  pic.pixels.assign(16, 0x80C86432u);  // alpha 128, (200, 100, 50)
  ASSERT_TRUE(WritePng(dir.File("half.png"), pic));
  const double flagY = ExactYuv(200, 100, 50, k601Limited, 8).y;
  struct Row {
    const char* label;
    FrameLayout layout;
    MIXMODE mix;
    uint8_t frameAlpha;
    double y;   // luma inside the box
    int alpha;  // alpha inside the box (AYUV)
  } const rows[] = {
      {"I420 under", FrameLayout::I420, MIXMODE_UNDER, 255, 50, -1},
      {"I420 over", FrameLayout::I420, MIXMODE_OVER, 255, flagY * 128 / 255 + 50 * 127.0 / 255, -1},
      {"I420 replace", FrameLayout::I420, MIXMODE_REPLACE, 255, flagY, -1},
      {"AYUV under a transparent frame", FrameLayout::AYUV, MIXMODE_UNDER, 0, flagY, 128},
      {"AYUV under an opaque frame", FrameLayout::AYUV, MIXMODE_UNDER, 255, 50, 255},
      {"AYUV over an opaque frame", FrameLayout::AYUV, MIXMODE_OVER, 255, flagY * 128 / 255 + 50 * 127.0 / 255, 255},
      {"AYUV replace", FrameLayout::AYUV, MIXMODE_REPLACE, 255, flagY, 128},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Frame f = MakeFrame(row.layout, 8, 8);
    const bool ayuv = row.layout == FrameLayout::AYUV;
    if (ayuv)
      for (size_t i = 0; i < f.planes[0].size(); i += 4)
        f.planes[0][i] = row.frameAlpha, f.planes[0][i + 1] = 50, f.planes[0][i + 2] = 100, f.planes[0][i + 3] = 150;
    const std::vector<std::vector<uint8_t>> before = f.planes;
    FlagPainter painter;
    const PaintResult result = painter.Paint(Stretched(dir.File("half.png"), row.mix), PixelBox{2, 2, 4, 4}, 0, f.host);
    ASSERT_TRUE(result.painted) << result.reason;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
        const int luma = ayuv ? f.At(0, 4 * x + 1, y) : f.At(0, x, y);
        EXPECT_NEAR(luma, inside ? row.y : 50, 1.0) << x << "," << y;
        if (ayuv) {
          EXPECT_EQ(f.At(0, 4 * x, y), inside ? row.alpha : row.frameAlpha) << x << "," << y;
        }
      }
    if (row.mix == MIXMODE_UNDER && !ayuv) {
      EXPECT_EQ(f.planes, before) << "every sample as it was";
    }
  }
}

// A still flag's converted layer is kept between frames, and made again
// when what it shows changes: the picture file rewritten, the box moved,
// the frame's colour changed.
TEST(YuvFrames, AStillFlagsKeptLayerFollowsPictureBoxAndColour) {
  TempDir dir;
  const std::string path = dir.File("solid.png");
  auto solid = [&](int width, uint32_t argb) {
    BgraImage pic;
    pic.width = width, pic.height = 4;
    pic.pixels.assign(size_t(width) * 4, argb);
    ASSERT_TRUE(WritePng(path, pic));
  };
  auto lumaOf = [](uint32_t c, const YuvColor& color) {
    return ExactYuv((c >> 16) & 255, (c >> 8) & 255, c & 255, color, 8).y;
  };
  FlagPainter painter;
  struct Step {
    const char* label;
    int pictureWidth;  // 0: the file stays as it is
    uint32_t colour;
    PixelBox box;
    YuvColor color;
  } const steps[] = {
      {"first frame", 4, 0xFF20C040u, {2, 2, 4, 4}, k601Limited},
      {"the same again", 0, 0xFF20C040u, {2, 2, 4, 4}, k601Limited},
      {"the picture rewritten", 6, 0xFFE01010u, {2, 2, 4, 4}, k601Limited},
      {"the box moved", 0, 0xFFE01010u, {0, 4, 4, 4}, k601Limited},
      {"full range", 0, 0xFFE01010u, {0, 4, 4, 4}, k601Full},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    if (step.pictureWidth) solid(step.pictureWidth, step.colour);
    Frame f = MakeFrame(FrameLayout::I420, 8, 8);
    f.host.color = step.color;
    ASSERT_TRUE(painter.Paint(Stretched(path), step.box, 0, f.host).painted);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= step.box.left && x < step.box.left + step.box.width && y >= step.box.top &&
                            y < step.box.top + step.box.height;
        EXPECT_NEAR(f.At(0, x, y), inside ? lumaOf(step.colour, step.color) : 50, 1.0) << x << "," << y;
      }
  }
}

}  // namespace
