// The wave map written the plain way, straight from the formulas in
// docs/formats.md ("Wave map"): column by column, top to bottom, one area
// sample and one shading per pixel, with the constants spelled out as they
// are written there. It shares no code with the wave routines (wave/), so
// the tests that hold them to it bit for bit check them against the written
// formulas, and the benchmark measures the fast walk against it. The phase
// of a moving wave is taken as written there too: both sines' arguments less
// the phase's fraction of a cycle times 2 pi; phase 0 is the module's wave.
//
// Header only, so that the tests, the benchmark and the fuzz targets use it
// without linking anything of the tests.
#pragma once

#include <cmath>

#include "hostapi/VokTypes.h"
#include "platform/GlobalMemory.h"

// Calls inside are qualified: the global SampleArea and ShadeColor of the
// module take the same argument types and would be found by their pixel type.
namespace wave_reference {

// Truncation toward zero of a value known to fit an int.
inline int Trunc(double v) { return int(v); }

// A channel value: clamped to [0, 255], then truncated.
inline BYTE Channel(double v) {
  if (v >= 255.0) v = 255.0;
  if (v < 0) v = 0;
  return BYTE(Trunc(v));
}

// The area filter: the weighted mean of the source over the box (x, y) to
// (x + bw, y + bh), x in columns from the left, y in rows from the top.
// Meant for the boxes the wave map uses and other small ones (bw and bh from
// 0 to a few pixels, |x| and |y| far below 2^31).
inline tagCOLOR32 SampleArea(const tagCOLOR32* source, int W, int H, double x, double y, double bw, double bh) {
  const tagCOLOR32 none{0, 0, 0, 0};
  // The corner is tested by its truncation: a position in (-1, 0) truncates
  // to 0 and is inside.
  if (!(x > -1.0 && y > -1.0)) return none;
  const int ix = Trunc(x), iy = Trunc(y);
  if (ix < 0 || ix >= W || iy < 0 || iy >= H) return none;

  const double x2 = x + bw, y2 = y + bh;
  const int ix2 = Trunc(x2), iy2 = Trunc(y2);
  const int ncol = ix2 - ix, nrow = iy2 - iy;
  const double fx = x - ix, fy = y - iy;
  const double ex = x2 - ix2, ey = y2 - iy2;

  double covered = 0, uncovered = 0, red = 0, green = 0, blue = 0;
  for (int i = 0; i <= nrow; ++i) {
    for (int j = 0; j <= ncol; ++j) {
      double w;
      if (j == 0 && i == 0) w = (1 - fx) * (1 - fy);
      else if (j == ncol && i == 0) w = (1 - fy) * ex;
      else if (j == 0 && i == nrow) w = (1 - fx) * ey;
      else if (j == ncol && i == nrow) w = ey * ex;
      else if (i == 0) w = 1 - fy;
      else if (i == nrow) w = ey;
      else if (j == 0) w = 1 - fx;
      else if (j == ncol) w = ex;
      else w = 1;
      // trunc(x + j) is ix + j for x >= 0, which is what is read there (the
      // sum may round up to the next column); below 0 it is one less.
      const int column = x >= 0.0 ? ix + j : Trunc(x + j);
      if (ix + j < W && iy + i < H) {
        const int memoryRow = H - 1 - iy - i;
        const tagCOLOR32 p = source[LONGLONG(memoryRow) * W + column];
        covered = covered + w;
        red = red + p.r * w;
        green = green + p.g * w;
        blue = blue + p.b * w;
      } else {
        uncovered = uncovered + w;
      }
    }
  }
  tagCOLOR32 out;
  out.r = Channel(red / covered);
  out.g = Channel(green / covered);
  out.b = Channel(blue / covered);
  out.a = Channel((covered / (covered + uncovered)) * 255.0);
  return out;
}

// The fold shading: toward white for t above 0.8, toward black below.
inline tagCOLOR32 ShadeColor(tagCOLOR32 color, double t) {
  double b = t - 0.8;
  if (t >= 0.800000011920929) b = b * 2.0;
  else b = b * 0.5;
  auto shade = [b](double v) {
    if (b >= 0) v = v + (255.0 - v) * b;
    else v = v + b * v;
    return Channel(v);
  };
  return tagCOLOR32{shade(color.b), shade(color.g), shade(color.r), color.a};
}

// The column walk at a phase in cycles: a new zero-initialised global-memory
// picture (freed with GlobalFree), or null for a null source, a size that is
// not positive, a phase that is not finite or a failed allocation.
inline tagCOLOR32* WaveMap(int W, int H, const tagCOLOR32* source, double phase) {
  if (!source || !std::isfinite(phase)) return nullptr;
  const SIZE_T bytes = AfxPictureBytes(W, H);
  if (!bytes) return nullptr;
  auto* out = static_cast<tagCOLOR32*>(GlobalAlloc(GPTR, bytes));
  if (!out) return nullptr;
  const double A = H * 0.20000000298023224;
  const double h = A * 0.15;
  const double shift = (phase - std::floor(phase)) * 2.0 * 3.14159265;
  for (int i = 0; i < W; ++i) {
    const double y0 = -(((1.0 - double(i) / W) * A) * ((std::sin(i * 2.0 * 3.14159265 / W - shift) + 1.0) * 0.5)) - h;
    const double t = (std::sin((i + 1) * 3.0 * 3.14159265 / W - shift) + 1.0) * 0.5;
    double y = y0;
    for (int j = 0; j < H; ++j) {
      const tagCOLOR32 s = wave_reference::SampleArea(source, W, H, i, y, 1.0, 1.2500000046566129);
      out[(LONGLONG(H) - 1 - j) * W + i] = wave_reference::ShadeColor(s, t);
      y = y + 1.2500000046566129;
    }
  }
  return out;
}

}  // namespace wave_reference

// The name the tests and the benchmark call.
inline tagCOLOR32* ReferenceWaveMap(int W, int H, const tagCOLOR32* source, double phase) {
  return wave_reference::WaveMap(W, H, source, phase);
}
