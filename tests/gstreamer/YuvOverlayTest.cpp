// vokflagoverlay and vokflagsrc on YUV and grey frames, painted in place:
// every sample outside the box bit for bit as it came, inside within a
// level (10-bit: four) of the reference, for every format the overlay
// takes, a still and a moving flag partly outside the frame, odd box
// offsets (chroma blocks straddle the box's edges), BT.601 and BT.709,
// limited and full range, and an interlaced frame whose fields are each
// painted at their own time.
//
// The reference, written out here apart from the host kit's code: for the
// flag's exact BGRA pixel (vokflag draw on a transparent frame) with
// L = Kr R + Kg G + Kb B and s = 2^(depth - 8), m = 2^depth - 1:
//   limited: Y = 16 s + 219 s L / 255, Cb = 128 s + 224 s (B - L) / (255 * 2 (1 - Kb)), Cr likewise with R, Kr
//   full:    Y = m L / 255, Cb = 2^(depth - 1) + m (B - L) / (255 * 2 (1 - Kb)), Cr likewise, clamped to [0, m]
// A sample of the frame becomes flag * alpha / 255 + frame * (1 - alpha / 255);
// a chroma sample takes the alpha-weighted mean of its block's pixels'
// chroma, with the block's share of alpha (the sum of its pixels' alpha
// over its pixels): chroma is averaged over the block, whatever the siting.
// The frame's samples are read and written with GStreamer's own
// unpack and pack functions, so the test does not share the kit's table
// of layouts.
#include <gtest/gtest.h>

#include <gst/check/gstharness.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"

namespace {

constexpr int kW = 160, kH = 120;

const char* const kFormats[] = {"I420", "YV12", "NV12", "NV21",  "Y41B", "Y42B",      "Y444",      "UYVY",
                                "YUY2", "AYUV", "A420", "GRAY8", "v210", "I422_10LE", "I420_10LE"};

// A frame's samples as GStreamer unpacks them, per pixel (chroma repeated
// over its block), at the format's own depth.
struct Planes {
  int depth = 8;
  std::vector<int> y, u, v, a;
};

GstVideoInfo InfoOf(const std::string& caps) {
  GstVideoInfo info;
  GstCaps* c = gst_caps_from_string(caps.c_str());
  EXPECT_TRUE(c && gst_video_info_from_caps(&info, c)) << caps;
  if (c) gst_caps_unref(c);
  return info;
}

Planes Unpack(GstBuffer* buffer, const GstVideoInfo& info) {
  Planes p;
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
    ADD_FAILURE() << "the frame cannot be mapped";
    return p;
  }
  const GstVideoFormatInfo* f = info.finfo;
  const bool wide = f->unpack_format == GST_VIDEO_FORMAT_AYUV64;
  p.depth = int(GST_VIDEO_FORMAT_INFO_DEPTH(f, 0));
  const int shift = wide ? 16 - p.depth : 0;
  std::vector<uint16_t> line(size_t(kW) * 4);
  for (int y = 0; y < kH; ++y) {
    f->unpack_func(f, GST_VIDEO_PACK_FLAG_TRUNCATE_RANGE, line.data(), frame.data, frame.info.stride, 0, y, kW);
    const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
    for (int x = 0; x < kW; ++x) {
      auto at = [&](int c) { return wide ? int(line[size_t(x) * 4 + c]) >> shift : int(bytes[size_t(x) * 4 + c]); };
      p.a.push_back(at(0)), p.y.push_back(at(1)), p.u.push_back(at(2)), p.v.push_back(at(3));
    }
  }
  gst_video_frame_unmap(&frame);
  return p;
}

// A frame of the format with every sample drawn from a fixed sequence
// (opaque where it has alpha), packed by GStreamer.
GstBuffer* NoiseFrame(const GstVideoInfo& info, GstClockTime pts) {
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
  GstVideoFrame frame;
  EXPECT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE));
  const GstVideoFormatInfo* f = info.finfo;
  const bool wide = f->unpack_format == GST_VIDEO_FORMAT_AYUV64;
  std::vector<uint16_t> line(size_t(kW) * 4);
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < 4; ++c) {
        const unsigned v = c == 0 ? 0xFFFFu : next() & 0xFFFFu;
        if (wide) line[size_t(x) * 4 + c] = uint16_t(v);
        else reinterpret_cast<uint8_t*>(line.data())[size_t(x) * 4 + c] = uint8_t(v >> 8);
      }
    f->pack_func(f, GST_VIDEO_PACK_FLAG_NONE, line.data(), 0, frame.data, frame.info.stride, info.chroma_site, y, kW);
  }
  gst_video_frame_unmap(&frame);
  GST_BUFFER_PTS(buffer) = pts;
  GST_BUFFER_DURATION(buffer) = GST_SECOND / 25;
  return buffer;
}

// The reference conversion of one pixel, unrounded.
struct Exact {
  double y, u, v;
};
Exact Reference(uint32_t argb, double kr, double kb, bool full, int depth) {
  const double r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  const double l = kr * r + (1 - kr - kb) * g + kb * b, s = std::ldexp(1.0, depth - 8), m = std::ldexp(1.0, depth) - 1;
  const double oy = full ? 0 : 16 * s, sy = full ? m : 219 * s, oc = full ? std::ldexp(1.0, depth - 1) : 128 * s,
               sc = full ? m : 224 * s;
  auto clamp = [&](double x) { return std::clamp(x, 0.0, m); };
  return {clamp(oy + sy * l / 255), clamp(oc + sc * (b - l) / (255 * 2 * (1 - kb))),
          clamp(oc + sc * (r - l) / (255 * 2 * (1 - kr)))};
}

struct Colour {
  const char* label;
  const char* colorimetry;
  double kr, kb;
  bool full;
};
const Colour kBt709Limited{"BT.709 limited", "bt709", 0.2126, 0.0722, false};
const Colour kBt601Full{"BT.601 full", "1:4:0:0", 0.299, 0.114, true};
const Colour kBt601Limited{"BT.601 limited", "bt601", 0.299, 0.114, false};
const Colour kBt709Full{"BT.709 full", "1:3:0:0", 0.2126, 0.0722, true};

struct Case {
  const char* label;
  int x, y, width, height;
  bool moving;
  double seconds;
  Colour colour;
  bool interlaced = false;  // top field first: the odd rows are painted half a frame later
};
const Case kCases[] = {
    {"a still flag at odd offsets inside the frame", 37, 23, 91, 67, false, 0, kBt709Limited},
    {"a still flag out on the left and top", -41, -31, 141, 101, false, 0, kBt601Full},
    {"a moving flag out on the left and top", -41, -31, 141, 101, true, 0.12, kBt601Limited},
    {"a moving flag out on the right and bottom", 93, 69, 101, 75, true, 0.2, kBt709Full},
    {"a moving flag on an interlaced frame", 37, 23, 91, 67, true, 0.12, kBt709Limited, true},
    {"a still flag on an interlaced frame", 37, 23, 91, 67, false, 0, kBt601Limited, true},
};

// The flag's exact pixels on a transparent frame at `seconds`, drawn once
// per case and instant.
const BgraImage& FlagPixels(const Case& c, double seconds) {
  static std::map<std::pair<const Case*, double>, BgraImage> drawn;
  auto it = drawn.find({&c, seconds});
  if (it != drawn.end()) return it->second;
  std::vector<std::string> args = {"--flag", "CHN", "--library", VOK_SAMPLE_LIBRARY, "--frame",
                                   std::to_string(kW) + "x" + std::to_string(kH), "--background", "00000000",
                                   "--fit", "contain", "--rect",
                                   std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.x + c.width) +
                                       "," + std::to_string(c.y + c.height)};
  if (c.moving) args.insert(args.end(), {"--map", "wave", "--speed", "2.5", "--time", std::to_string(seconds)});
  else args.insert(args.end(), {"--map", "plane"});
  return drawn[{&c, seconds}] = DrawExpected(args);
}

// The flag as each row of the frame shows it: an interlaced frame's odd
// rows at the second field's time, half a frame (20 ms) on.
struct RowFlags {
  const BgraImage& first;
  const BgraImage& second;
  uint32_t At(int x, int y) const { return (y % 2 ? second : first).At(x, y); }
};

// Holds `got` against the reference over `frame` (the input) for every
// sample; returns how many samples inside the box were looked at.
// With `fielded`, a 4:2:0 frame's chroma row c is made of its field's luma
// rows 4 (c / 2) + c % 2 and that plus 2.
int CheckFrame(const Planes& in, const Planes& got, const RowFlags& flag, const GstVideoInfo& info,
               const Colour& colour, bool fielded = false) {
  const GstVideoFormatInfo* f = info.finfo;
  const double tolerance = in.depth > 8 ? 4 : 1;
  const bool gray = GST_VIDEO_FORMAT_INFO_IS_GRAY(f), alpha = GST_VIDEO_FORMAT_INFO_HAS_ALPHA(f);
  const int sx = 1 << GST_VIDEO_FORMAT_INFO_W_SUB(f, 1), sy = 1 << GST_VIDEO_FORMAT_INFO_H_SUB(f, 1);
  int inside = 0, outsideChanged = 0, offLuma = 0, offChroma = 0, alphaChanged = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = size_t(y) * kW + x;
      const uint32_t p = flag.At(x, y);
      const double a = double(p >> 24) / 255;
      if (alpha && got.a[i] != in.a[i]) ++alphaChanged;  // opaque frames stay opaque
      if (a == 0) {
        outsideChanged += got.y[i] != in.y[i];
        continue;
      }
      ++inside;
      const double ref = Reference(p, colour.kr, colour.kb, colour.full, in.depth).y * a + in.y[i] * (1 - a);
      if (std::fabs(got.y[i] - ref) > tolerance && offLuma++ < 5)
        ADD_FAILURE() << "luma at " << x << "," << y << ": " << got.y[i] << ", reference " << ref;
    }
  if (!gray)
    for (int by = 0; by * sy < kH; ++by)
      for (int bx = 0; bx * sx < kW; ++bx) {
        double sumA = 0, sumU = 0, sumV = 0;
        int count = 0;
        const int first = fielded && sy == 2 ? 4 * (by / 2) + by % 2 : by * sy, step = fielded && sy == 2 ? 2 : 1;
        for (int y = first, k = 0; k < sy && y < kH; ++k, y += step)
          for (int x = bx * sx; x < std::min(kW, (bx + 1) * sx); ++x) {
            const uint32_t p = flag.At(x, y);
            const double a = double(p >> 24) / 255;
            const Exact e = Reference(p, colour.kr, colour.kb, colour.full, in.depth);
            sumA += a, sumU += a * e.u, sumV += a * e.v, ++count;
          }
        // Unpacked as progressive, line by * sy carries chroma row by.
        const size_t i = size_t(by * sy) * kW + size_t(bx * sx);
        if (sumA == 0) {
          outsideChanged += (got.u[i] != in.u[i]) + (got.v[i] != in.v[i]);
          continue;
        }
        const double share = sumA / count;
        const double refU = sumU / sumA * share + in.u[i] * (1 - share), refV = sumV / sumA * share + in.v[i] * (1 - share);
        if ((std::fabs(got.u[i] - refU) > tolerance || std::fabs(got.v[i] - refV) > tolerance) && offChroma++ < 5)
          ADD_FAILURE() << "chroma of the block at " << bx << "," << by << ": " << got.u[i] << "," << got.v[i]
                        << ", reference " << refU << "," << refV;
      }
  EXPECT_EQ(outsideChanged, 0) << "samples outside the box changed";
  EXPECT_EQ(alphaChanged, 0) << "alpha of an opaque frame changed";
  EXPECT_EQ(offLuma + offChroma, 0);
  return inside;
}

class YuvOverlay : public testing::Test {
protected:
  void SetUp() override { StartGStreamer(); }
};

TEST_F(YuvOverlay, EveryFormatIsPaintedInPlaceToTheReference) {
  for (const Case& c : kCases) {
    const RowFlags flag{FlagPixels(c, c.seconds), FlagPixels(c, c.interlaced ? c.seconds + 0.02 : c.seconds)};
    ASSERT_EQ(flag.first.width, kW);
    ASSERT_EQ(flag.second.width, kW);
    if (c.interlaced && c.moving) {
      ASSERT_GT(DifferingPixels(flag.first.pixels, flag.second), 1000) << "the wave moves between the fields";
    }
    for (const char* format : kFormats) {
      SCOPED_TRACE(std::string(c.label) + ", " + c.colour.label + ", " + format);
      const std::string caps = std::string("video/x-raw,format=") + format + ",width=" + std::to_string(kW) +
                               ",height=" + std::to_string(kH) + ",framerate=25/1,colorimetry=" + c.colour.colorimetry +
                               (c.interlaced ? ",interlace-mode=interleaved,field-order=top-field-first" : "");
      const GstVideoInfo info = InfoOf(caps);
      if (!GST_VIDEO_FORMAT_INFO_IS_GRAY(info.finfo)) {
        ASSERT_EQ(info.colorimetry.range == GST_VIDEO_COLOR_RANGE_0_255, c.colour.full) << "the caps say the range";
      }
      GstHarness* h = gst_harness_new("vokflagoverlay");
      g_object_set(h->element, "flag", "CHN", "library", VOK_SAMPLE_LIBRARY, "x", c.x, "y", c.y, "width", c.width,
                   "height", c.height, "wave", gboolean(c.moving), "speed", c.moving ? 2.5 : 0.0, nullptr);
      gst_harness_set_src_caps_str(h, caps.c_str());
      GstBuffer* input = NoiseFrame(info, GstClockTime(std::llround(c.seconds * GST_SECOND)));
      const Planes before = Unpack(input, info);
      GstBuffer* out = gst_harness_push_and_pull(h, input);
      ASSERT_NE(out, nullptr);
      const Planes after = Unpack(out, info);
      // The grey frame's luma is converted with the caps' matrix too.
      Colour colour = c.colour;
      if (GST_VIDEO_FORMAT_INFO_IS_GRAY(info.finfo)) {
        colour.full = info.colorimetry.range != GST_VIDEO_COLOR_RANGE_16_235;
        if (info.colorimetry.matrix != GST_VIDEO_COLOR_MATRIX_BT709) colour.kr = 0.299, colour.kb = 0.114;
      }
      EXPECT_GT(CheckFrame(before, after, flag, info, colour, c.interlaced), 1000) << "the flag is in the frame";
      gst_buffer_unref(out);
      gst_harness_teardown(h);
    }
  }
}

// vokflagsrc paints the same way on its blank frame: transparent black in
// AYUV (the flag's alpha becomes the frame's), black at the range's black
// in the 10-bit formats, which have no alpha.
TEST_F(YuvOverlay, SourceOffersAyuvAndTenBitOnBlack) {
  const Case& still = kCases[0];
  const BgraImage& flag = FlagPixels(still, 0);
  for (const char* format : {"AYUV", "v210", "I422_10LE", "I420_10LE"}) {
    SCOPED_TRACE(format);
    const std::string caps = std::string("video/x-raw,format=") + format + ",width=" + std::to_string(kW) +
                             ",height=" + std::to_string(kH) + ",framerate=25/1,colorimetry=bt709";
    const GstVideoInfo info = InfoOf(caps);
    GstHarness* h = gst_harness_new("vokflagsrc");
    g_object_set(h->element, "flag", "CHN", "library", VOK_SAMPLE_LIBRARY, "x", still.x, "y", still.y, "width",
                 still.width, "height", still.height, nullptr);
    gst_harness_set_sink_caps_str(h, caps.c_str());
    gst_harness_play(h);
    GstBuffer* out = gst_harness_pull(h);
    ASSERT_NE(out, nullptr);
    const Planes got = Unpack(out, info);
    gst_buffer_unref(out);
    gst_harness_teardown(h);
    // The blank frame the source starts from, as the flag sees it.
    Planes blank = got;
    const int s = 1 << (got.depth - 8);
    const bool alpha = GST_VIDEO_FORMAT_INFO_HAS_ALPHA(info.finfo);
    std::fill(blank.y.begin(), blank.y.end(), 16 * s);
    std::fill(blank.u.begin(), blank.u.end(), 128 * s);
    std::fill(blank.v.begin(), blank.v.end(), 128 * s);
    if (alpha) {
      // Over transparent black the flag's colour is the colour, its alpha
      // the alpha: the reference is the flag made opaque.
      BgraImage opaque = flag;
      int wrongAlpha = 0;
      for (size_t i = 0; i < opaque.pixels.size(); ++i) {
        wrongAlpha += got.a[i] != int(flag.pixels[i] >> 24);
        if (opaque.pixels[i] >> 24) opaque.pixels[i] |= 0xFF000000u;
      }
      EXPECT_EQ(wrongAlpha, 0) << "the frame's alpha is the flag's";
      std::fill(blank.a.begin(), blank.a.end(), 0);
      Planes opaqueGot = got;
      std::fill(opaqueGot.a.begin(), opaqueGot.a.end(), 0);
      EXPECT_GT(CheckFrame(blank, opaqueGot, RowFlags{opaque, opaque}, info, kBt709Limited), 1000);
    } else {
      EXPECT_GT(CheckFrame(blank, got, RowFlags{flag, flag}, info, kBt709Limited), 1000);
    }
  }
}

}  // namespace
