// The column walk for every processor: strips of 32 columns walked row by
// row, so reads and writes go along memory instead of down columns, each
// column with its own running y and a 256-entry shading table (the shaded
// value of a channel depends only on the column, through its slope, and the
// 8-bit sampled value).
//
// x is a whole column, so the box's second column weighs exactly 0 and adds
// exact zeros to every sum, and the first column's factor (1 - fx) is
// exactly 1: each output pixel is the mean of one source column over at
// most three rows, weights (1 - fy), then 1 or ey, then ey, summed in that
// order as the area filter sums them.
#include <algorithm>

#include "wave/WaveMap.h"
#include "wave/WaveShade.h"
#include "wave/WaveWalk.h"

namespace wave {

namespace {
constexpr int kStrip = 32;

// The box at running position y of one column: which rows it covers and
// their weights, in the area filter's order.
struct ColumnBox {
  int iy;            // first source row (picture rows from the top)
  int covered;       // how many of the box's rows lie inside the picture
  double w[3];       // weights of the covered rows
  double uncovered;  // summed weight of the rows below the picture
};

// False when the sample is rejected (y truncates outside the picture).
inline bool MakeBox(double y, int H, ColumnBox& box) {
  if (!(y > -1.0 && y < double(H))) return false;
  const int iy = int(y);
  const double fy = y - iy;
  const double y2 = y + kRowStep;
  const int iy2 = int(y2);
  const double ey = y2 - iy2;
  const int nrow = iy2 - iy;  // 0 only for y in (-1, 0); never above 2
  double w[3];
  int rows = 1;
  w[0] = 1.0 * (1 - fy);
  if (nrow == 1) {
    w[1] = ey;
    rows = 2;
  } else if (nrow >= 2) {
    w[1] = 1.0;
    w[2] = ey;
    rows = 3;
  }
  box.iy = iy;
  box.covered = std::min(rows, H - iy);
  box.uncovered = 0;
  for (int k = box.covered; k < rows; ++k) box.uncovered += w[k];
  for (int k = 0; k < box.covered; ++k) box.w[k] = w[k];
  return true;
}

inline BYTE Trunc255(double v) { return BYTE(int(v)); }

// One output pixel of the column whose view pixels start at `column`;
// shade(v) is the shaded value of the 8-bit channel v.
template <class Shade>
inline tagCOLOR32 SampleWith(const WaveJob& job, const tagCOLOR32* column, double y, Shade shade) {
  ColumnBox box;
  if (!MakeBox(y, job.H, box)) {
    const BYTE grey = shade(0);
    return tagCOLOR32{grey, grey, grey, 0};
  }
  const tagCOLOR32* p = column + LONGLONG(job.viewBottom - box.iy) * job.viewStride;
  double covered = box.w[0];
  double sr = p->r * box.w[0], sg = p->g * box.w[0], sb = p->b * box.w[0];
  for (int k = 1; k < box.covered; ++k) {
    p -= job.viewStride;
    covered += box.w[k];
    sr += p->r * box.w[k];
    sg += p->g * box.w[k];
    sb += p->b * box.w[k];
  }
  tagCOLOR32 out;
  out.r = shade(Trunc255(sr / covered));
  out.g = shade(Trunc255(sg / covered));
  out.b = shade(Trunc255(sb / covered));
  out.a = Trunc255((covered / (covered + box.uncovered)) * 255.0);
  return out;
}

void WalkScalar(const WaveJob& job, int first, int last, double* ys, const double* slopes) {
  BYTE lut[kStrip][256];
  for (int c0 = first; c0 < last; c0 += kStrip) {
    const int n = std::min(kStrip, last - c0);
    double* y = ys + (c0 - first);
    for (int k = 0; k < n; ++k)
      for (int v = 0; v < 256; ++v) lut[k][v] = ShadeChannel(v, slopes[c0 - first + k]);
    const tagCOLOR32* column = job.view + (c0 - job.viewColumn);
    for (int j = job.rowBegin; j < job.rowEnd; ++j) {
      tagCOLOR32* row = job.out + LONGLONG(job.rowEnd - 1 - j) * job.outStride + (c0 - job.viewColumn);
      for (int k = 0; k < n; ++k) {
        const BYTE* shades = lut[k];
        row[k] = SampleWith(job, column + k, y[k], [shades](BYTE v) { return shades[v]; });
        y[k] = y[k] + kRowStep;
      }
    }
  }
}
}  // namespace

const WaveWalk kScalarWalk = {WalkScalar, 1};

tagCOLOR32 ShadedSample(const WaveJob& job, int at, double y, double slope) {
  return SampleWith(job, job.view + at, y, [slope](BYTE v) { return ShadeChannel(v, slope); });
}

}  // namespace wave
