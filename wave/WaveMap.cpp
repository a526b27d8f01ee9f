#include "wave/WaveMap.h"

#include <cmath>
#include <cstring>

#include "wave/WaveShade.h"

using namespace wave;

namespace {
// A double in [0, 255] (or NaN-free weighted mean slightly above) truncated
// into a channel; anything outside is clamped first so that no cast is
// undefined.
inline BYTE TruncChannel(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return BYTE(int(v));
}
}  // namespace

tagCOLOR32 SampleArea(const tagCOLOR32* source, int W, int H, double x, double y, double bw, double bh) {
  const tagCOLOR32 none{0, 0, 0, 0};
  if (!source || W <= 0 || H <= 0) return none;
  // Truncation goes toward zero, so anything in (-1, W) and (-1, H) gives a
  // position inside; testing the doubles first keeps the casts defined.
  if (!(x > -1.0 && x < double(W) && y > -1.0 && y < double(H))) return none;
  // Every cell of the box is visited (its weight counts even outside the
  // picture), so the box is bounded to keep one sample cheap.
  constexpr double kMaxBox = 4096.0;
  if (!(bw >= 0.0 && bw <= kMaxBox && bh >= 0.0 && bh <= kMaxBox)) return none;

  const int ix = int(x), iy = int(y);
  const double x2 = x + bw, y2 = y + bh;
  const int ix2 = int(x2), iy2 = int(y2);
  const int ncol = ix2 - ix, nrow = iy2 - iy;
  const double fx = x - ix, fy = y - iy;
  const double ex = x2 - ix2, ey = y2 - iy2;

  double covered = 0, uncovered = 0, sumR = 0, sumG = 0, sumB = 0;
  for (int i = 0; i <= nrow; ++i) {
    for (int j = 0; j <= ncol; ++j) {
      // The first matching line decides, so a box one column or one row
      // tall takes its left or top factor.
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
      // The column is (x + j) truncated, which is ix + j for x >= 0, and
      // one less for x in (-1, 0). For x >= 0 the sum itself is not used:
      // rounding can carry it to the next whole number (1.9999999999999998
      // + 1 is 3.0) and so one column past the cell that the coverage test
      // counts as inside, which would take a covered cell's colour from
      // outside the row.
      const LONGLONG col = x >= 0.0 ? LONGLONG(ix) + j : LONGLONG(x + j);
      if (LONGLONG(ix) + j < W && LONGLONG(iy) + i < H) {
        const LONGLONG row = LONGLONG(H) - 1 - iy - i;
        const tagCOLOR32 p = source[row * W + col];
        covered += w;
        sumR += p.r * w;
        sumG += p.g * w;
        sumB += p.b * w;
      } else {
        uncovered += w;
      }
    }
  }
  tagCOLOR32 out;
  out.r = TruncChannel(sumR / covered);
  out.g = TruncChannel(sumG / covered);
  out.b = TruncChannel(sumB / covered);
  out.a = TruncChannel((covered / (covered + uncovered)) * 255.0);
  return out;
}

tagCOLOR32 ShadeColor(tagCOLOR32 color, double t) {
  const double b = ShadeSlope(t);
  return tagCOLOR32{ShadeChannel(color.b, b), ShadeChannel(color.g, b), ShadeChannel(color.r, b), color.a};
}

double wave::PhaseShift(double phase) {
  if (!std::isfinite(phase)) return std::nan("");
  // The fraction alone: a long run's large phase keeps the sines' arguments
  // as precise as the first cycle's.
  const double cycle = phase - std::floor(phase);
  return cycle * 2.0 * kPi;
}

// Subtracting 0.0 gives back the very same double, so at phase 0 these are
// the written formulas bit for bit.
double wave::ColumnOffset(int i, int W, double A, double h, double shift) {
  return -(((1.0 - double(i) / W) * A) * ((std::sin(i * kOffsetPeriod * kPi / W - shift) + 1.0) * 0.5)) - h;
}

double wave::ColumnShade(int i, int W, double shift) {
  return (std::sin((i + 1) * kShadePeriod * kPi / W - shift) + 1.0) * 0.5;
}
