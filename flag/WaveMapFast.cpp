// The wave map's column walk, arranged for speed while computing exactly what
// SampleArea and ShadeColor compute for the wave's box (width 1.0 at a whole
// column, height kRowStep):
// - x is a whole column, so fx and ex are 0: the box's second column weighs
//   exactly 0 and adds exact zeros to every sum, and the first column's
//   factor (1 - fx) is exactly 1. Each output pixel is therefore the mean of
//   one source column over at most three rows, weights (1 - fy), then 1 or ey,
//   then ey, summed in that order as the area filter sums them.
// - Columns are walked in strips of 16 (one cache line of output per row), row
//   by row, so reads and writes go along memory instead of down columns.
//   Each column keeps its own running y, advanced by repeated addition.
// - The scalar walk shades through a 256-entry table per column: the shaded
//   value of a channel depends only on the column (through t) and the 8-bit
//   sampled value.
// - On processors with AVX2 four neighbouring columns share each register,
//   one lane each, and every step (box, sums, divisions, shading) runs on the
//   four at once without branches. IEEE division, multiplication and addition
//   give the same bits in a lane as in a scalar register; nothing is fused
//   (the build disables contraction). The test suite and the fuzz target
//   hold both walks to the plain column-by-column one, bit for bit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "flag/WaveMap.h"
#include "flag/WaveShade.h"
#include "platform/GlobalMemory.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VOK_WAVE_HAVE_AVX2 1
#endif

using namespace wave;

namespace {
constexpr int kStrip = 16;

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

// One output pixel, scalar.
inline tagCOLOR32 SampleScalar(const tagCOLOR32* column, LONGLONG W, int H, double y, const BYTE* lut) {
  ColumnBox box;
  if (!MakeBox(y, H, box)) return tagCOLOR32{lut[0], lut[0], lut[0], 0};
  const tagCOLOR32* p = column + (LONGLONG(H) - 1 - box.iy) * W;
  double covered = box.w[0];
  double sr = p->r * box.w[0], sg = p->g * box.w[0], sb = p->b * box.w[0];
  for (int k = 1; k < box.covered; ++k) {
    p -= W;
    covered += box.w[k];
    sr += p->r * box.w[k];
    sg += p->g * box.w[k];
    sb += p->b * box.w[k];
  }
  tagCOLOR32 out;
  out.r = lut[Trunc255(sr / covered)];
  out.g = lut[Trunc255(sg / covered)];
  out.b = lut[Trunc255(sb / covered)];
  out.a = Trunc255((covered / (covered + box.uncovered)) * 255.0);
  return out;
}

// The columns [first, last) one strip at a time, with a shading table per
// column.
void WalkColumnsScalar(int W, int H, const tagCOLOR32* source, tagCOLOR32* out, int first, int last) {
  const double A = H * kAmplitude;
  const double h = A * kBaseDrop;
  BYTE lut[kStrip][256];
  double y[kStrip];
  for (int c0 = first; c0 < last; c0 += kStrip) {
    const int n = std::min(kStrip, last - c0);
    for (int k = 0; k < n; ++k) {
      y[k] = ColumnOffset(c0 + k, W, A, h);
      const double b = ShadeSlope(ColumnShade(c0 + k, W));
      for (int v = 0; v < 256; ++v) lut[k][v] = ShadeChannel(v, b);
    }
    for (int j = 0; j < H; ++j) {
      tagCOLOR32* row = out + (LONGLONG(H) - 1 - j) * W + c0;
      for (int k = 0; k < n; ++k) {
        row[k] = SampleScalar(source + c0 + k, LONGLONG(W), H, y[k], lut[k]);
        y[k] = y[k] + kRowStep;
      }
    }
  }
}

#ifdef VOK_WAVE_HAVE_AVX2
// Four neighbouring columns in the four lanes of a register, one row at a
// time. Every lane computes what SampleScalar computes for its column, with
// the box's rows always three: a row that the box does not reach gets weight
// 0, and a row below the picture adds its weight to the uncovered sum and 0
// to the others. Adding exact zeros to the non-negative sums changes no bit.
struct Lanes4 {
  __m256d y;        // running row position of each column
  __m256d slope;    // ShadeSlope of each column
  __m256d lighter;  // lanes whose slope is >= 0 (shaded toward white)
  __m256i index;    // column index, 64 bits per lane
};

__attribute__((target("avx2"))) inline __m256d Mask64(__m128i mask32) {
  return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(mask32));
}

__attribute__((target("avx2"))) inline __m128i Channel(__m128i px, int shift) {
  return _mm_and_si128(_mm_srli_epi32(px, shift), _mm_set1_epi32(0xFF));
}

__attribute__((target("avx2"))) inline __m128i Shade(__m128i value, const Lanes4& c) {
  const __m256d v = _mm256_cvtepi32_pd(value);
  const __m256d up = _mm256_add_pd(v, _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(255.0), v), c.slope));
  const __m256d down = _mm256_add_pd(v, _mm256_mul_pd(c.slope, v));
  __m256d s = _mm256_blendv_pd(down, up, c.lighter);
  s = _mm256_max_pd(_mm256_min_pd(s, _mm256_set1_pd(255.0)), _mm256_setzero_pd());
  return _mm256_cvttpd_epi32(s);
}

__attribute__((target("avx2"))) inline __m128i Sample4(const tagCOLOR32* source, int H, __m256i rowStride,
                                                       const Lanes4& c) {
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
  const __m256d y = c.y;
  const __m256d valid = _mm256_and_pd(_mm256_cmp_pd(y, _mm256_set1_pd(-1.0), _CMP_GT_OQ),
                                      _mm256_cmp_pd(y, _mm256_set1_pd(double(H)), _CMP_LT_OQ));
  const __m256d yc = _mm256_blendv_pd(zero, y, valid);  // rejected lanes sample row 0, then get masked
  const __m128i iy = _mm256_cvttpd_epi32(yc);
  const __m256d fy = _mm256_sub_pd(yc, _mm256_cvtepi32_pd(iy));
  const __m256d y2 = _mm256_add_pd(yc, _mm256_set1_pd(kRowStep));
  const __m128i iy2 = _mm256_cvttpd_epi32(y2);
  const __m256d ey = _mm256_sub_pd(y2, _mm256_cvtepi32_pd(iy2));
  const __m128i nrow = _mm_sub_epi32(iy2, iy);
  const __m256d n1 = Mask64(_mm_cmpeq_epi32(nrow, _mm_set1_epi32(1)));
  const __m256d n2 = Mask64(_mm_cmpeq_epi32(nrow, _mm_set1_epi32(2)));

  const __m256d w0 = _mm256_mul_pd(one, _mm256_sub_pd(one, fy));
  const __m256d w1 = _mm256_blendv_pd(_mm256_and_pd(one, n2), ey, n1);
  const __m256d w2 = _mm256_and_pd(ey, n2);
  const __m128i hv = _mm_set1_epi32(H), last = _mm_set1_epi32(H - 1);
  const __m128i r1 = _mm_add_epi32(iy, _mm_set1_epi32(1)), r2 = _mm_add_epi32(iy, _mm_set1_epi32(2));
  const __m256d in1 = Mask64(_mm_cmpgt_epi32(hv, r1)), in2 = Mask64(_mm_cmpgt_epi32(hv, r2));
  const __m256d cw1 = _mm256_and_pd(w1, in1), cw2 = _mm256_and_pd(w2, in2);
  const __m256d uncovered = _mm256_add_pd(_mm256_andnot_pd(in1, w1), _mm256_andnot_pd(in2, w2));
  const __m256d covered = _mm256_add_pd(_mm256_add_pd(w0, cw1), cw2);

  // Source pixels of the three rows (clamped to the picture for reading;
  // the clamped ones weigh 0), memory rows bottom-up, offsets in 64 bits.
  // Four plain loads beat the gather instruction on the processors we run.
  auto gather = [&](__m128i row) __attribute__((target("avx2"))) {
    const __m256i memRow = _mm256_cvtepi32_epi64(_mm_sub_epi32(last, row));
    alignas(32) LONGLONG at[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi64(_mm256_mul_epi32(memRow, rowStride), c.index));
    const int* p = reinterpret_cast<const int*>(source);
    return _mm_set_epi32(p[at[3]], p[at[2]], p[at[1]], p[at[0]]);
  };
  const __m128i p0 = gather(iy), p1 = gather(_mm_min_epi32(r1, last)), p2 = gather(_mm_min_epi32(r2, last));
  auto mean = [&](int shift) __attribute__((target("avx2"))) {
    __m256d s = _mm256_mul_pd(_mm256_cvtepi32_pd(Channel(p0, shift)), w0);
    s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_cvtepi32_pd(Channel(p1, shift)), cw1));
    s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_cvtepi32_pd(Channel(p2, shift)), cw2));
    return _mm256_cvttpd_epi32(_mm256_div_pd(s, covered));
  };
  const __m128i keep = _mm_castps_si128(_mm256_cvtpd_ps(_mm256_and_pd(valid, one)));  // 1.0f bits or 0
  const __m128i keepMask = _mm_cmpeq_epi32(keep, _mm_castps_si128(_mm_set1_ps(1.0f)));
  const __m128i b = _mm_and_si128(mean(0), keepMask);
  const __m128i g = _mm_and_si128(mean(8), keepMask);
  const __m128i r = _mm_and_si128(mean(16), keepMask);
  // With nothing uncovered the share is covered / covered, exactly 1.
  __m128i a = _mm_set1_epi32(255);
  if (_mm256_movemask_pd(_mm256_cmp_pd(uncovered, zero, _CMP_NEQ_OQ)))
    a = _mm256_cvttpd_epi32(
        _mm256_mul_pd(_mm256_div_pd(covered, _mm256_add_pd(covered, uncovered)), _mm256_set1_pd(255.0)));
  a = _mm_and_si128(a, keepMask);
  __m128i px = Shade(b, c);
  px = _mm_or_si128(px, _mm_slli_epi32(Shade(g, c), 8));
  px = _mm_or_si128(px, _mm_slli_epi32(Shade(r, c), 16));
  return _mm_or_si128(px, _mm_slli_epi32(a, 24));
}

// The columns [0, last), last a multiple of 4: bands of rows, and within a
// band strips of 16 columns, so that a strip's walk down the rows stays
// within few pages (a tall strip would touch two new pages per row). Each
// column's running y is kept between bands.
__attribute__((target("avx2"))) void WalkColumnsVector(int W, int H, const tagCOLOR32* source, tagCOLOR32* out,
                                                       int last) {
  constexpr int kBand = 32;
  const double A = H * kAmplitude;
  const double h = A * kBaseDrop;
  const __m256i rowStride = _mm256_set1_epi64x(W);
  const __m256d step = _mm256_set1_pd(kRowStep);
  // Per column: running y and slope, in plain arrays (the registers are
  // filled from them strip by strip).
  std::vector<double> ys(static_cast<size_t>(last)), slopes(static_cast<size_t>(last));
  for (int col = 0; col < last; ++col) {
    ys[size_t(col)] = ColumnOffset(col, W, A, h);
    slopes[size_t(col)] = ShadeSlope(ColumnShade(col, W));
  }
  for (int j0 = 0; j0 < H; j0 += kBand) {
    const int j1 = std::min(H, j0 + kBand);
    for (int c0 = 0; c0 < last; c0 += kStrip) {
      const int groups = std::min(kStrip, last - c0) / 4;
      Lanes4 lanes[kStrip / 4];
      for (int g = 0; g < groups; ++g) {
        const int col = c0 + 4 * g;
        lanes[g].y = _mm256_loadu_pd(&ys[size_t(col)]);
        lanes[g].slope = _mm256_loadu_pd(&slopes[size_t(col)]);
        lanes[g].lighter = _mm256_cmp_pd(lanes[g].slope, _mm256_setzero_pd(), _CMP_GE_OQ);
        lanes[g].index = _mm256_set_epi64x(col + 3, col + 2, col + 1, col);
      }
      for (int j = j0; j < j1; ++j) {
        tagCOLOR32* row = out + (LONGLONG(H) - 1 - j) * W + c0;
        for (int g = 0; g < groups; ++g) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * g), Sample4(source, H, rowStride, lanes[g]));
          lanes[g].y = _mm256_add_pd(lanes[g].y, step);
        }
      }
      for (int g = 0; g < groups; ++g) _mm256_storeu_pd(&ys[size_t(c0 + 4 * g)], lanes[g].y);
    }
  }
}
#endif
}  // namespace

bool wave::VectorPathAvailable() {
#ifdef VOK_WAVE_HAVE_AVX2
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

tagCOLOR32* wave::WaveMapWith(int W, int H, const tagCOLOR32* source, bool allowVector) {
  if (!source) return nullptr;
  const SIZE_T bytes = AfxPictureBytes(W, H);
  if (!bytes) return nullptr;
  auto* out = static_cast<tagCOLOR32*>(GlobalAlloc(GPTR, bytes));
  if (!out) return nullptr;
  int vectorColumns = 0;
#ifdef VOK_WAVE_HAVE_AVX2
  // The lanes hold rows in 32 bits, with room for the box below the last.
  if (allowVector && H < (1 << 30) && VectorPathAvailable()) {
    vectorColumns = W & ~3;
    WalkColumnsVector(W, H, source, out, vectorColumns);
  }
#endif
  (void)allowVector;
  WalkColumnsScalar(W, H, source, out, vectorColumns, W);
  return out;
}

tagCOLOR32* WaveMap(int W, int H, const tagCOLOR32* source) { return wave::WaveMapWith(W, H, source, true); }
