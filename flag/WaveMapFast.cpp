// The wave map's column walk, arranged for speed while computing exactly what
// SampleArea and ShadeColor compute for the wave's box (width 1.0 at a whole
// column, height kRowStep):
// - x is a whole column, so fx and ex are 0: the box's second column weighs
//   exactly 0 and adds exact zeros to every sum, and the first column's
//   factor (1 - fx) is exactly 1. Each output pixel is therefore the mean of
//   one source column over at most three rows, weights (1 - fy), then 1 or ey,
//   then ey, summed in that order as the area filter sums them.
// - The shaded value of a channel depends only on the column (through t) and
//   the 8-bit sampled value, so each column gets a 256-entry table.
// - Columns are walked in strips of 16 (one cache line of output per row), row
//   by row, so reads and writes go along memory instead of down columns.
//   Each column keeps its own running y, advanced by repeated addition.
// - On processors with AVX2 the three colour sums and the covered weight sit
//   in the four lanes of one register and share one division. IEEE division,
//   multiplication and addition give the same bits in a lane as in a scalar
//   register; nothing is fused (the build disables contraction).
#include <algorithm>
#include <cstring>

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

#ifdef VOK_WAVE_HAVE_AVX2
// Pixel bytes b, g, r widened to doubles, with 1.0 in the alpha lane so that
// the same multiply-add that sums the colours sums the covered weight.
__attribute__((target("avx2"))) inline __m256d LoadLanes(const tagCOLOR32* p) {
  int bits;
  std::memcpy(&bits, p, 4);
  const __m256d v = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bits)));
  return _mm256_blend_pd(v, _mm256_set1_pd(1.0), 0x8);
}

__attribute__((target("avx2"))) inline tagCOLOR32 SampleVector(const tagCOLOR32* column, LONGLONG W, int H, double y,
                                                               const BYTE* lut) {
  ColumnBox box;
  if (!MakeBox(y, H, box)) return tagCOLOR32{lut[0], lut[0], lut[0], 0};
  const tagCOLOR32* p = column + (LONGLONG(H) - 1 - box.iy) * W;
  __m256d sum = _mm256_mul_pd(LoadLanes(p), _mm256_set1_pd(box.w[0]));
  for (int k = 1; k < box.covered; ++k) {
    p -= W;
    sum = _mm256_add_pd(sum, _mm256_mul_pd(LoadLanes(p), _mm256_set1_pd(box.w[k])));
  }
  // Denominators: the covered weight for the colours, covered + uncovered
  // for the alpha share (adding 0.0 to the others changes nothing).
  const __m256d covered = _mm256_permute4x64_pd(sum, 0xFF);
  const __m256d total = _mm256_add_pd(covered, _mm256_set_pd(box.uncovered, 0.0, 0.0, 0.0));
  const __m256d q = _mm256_mul_pd(_mm256_div_pd(sum, total), _mm256_set_pd(255.0, 1.0, 1.0, 1.0));
  const __m128i n = _mm256_cvttpd_epi32(q);
  const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(n, n), _mm_setzero_si128());
  const unsigned v = unsigned(_mm_cvtsi128_si32(bytes));
  return tagCOLOR32{lut[v & 0xFF], lut[(v >> 8) & 0xFF], lut[(v >> 16) & 0xFF], BYTE(v >> 24)};
}
#endif

// Always inlined, so that the vector path's copy is compiled for AVX2 along
// with the sampler it calls.
template <class Sample>
__attribute__((always_inline)) inline void WalkColumns(int W, int H, const tagCOLOR32* source, tagCOLOR32* out, Sample sample) {
  const double A = H * kAmplitude;
  const double h = A * kBaseDrop;
  BYTE lut[kStrip][256];
  double y[kStrip];
  for (int c0 = 0; c0 < W; c0 += kStrip) {
    const int n = std::min(kStrip, W - c0);
    for (int k = 0; k < n; ++k) {
      y[k] = ColumnOffset(c0 + k, W, A, h);
      const double b = ShadeSlope(ColumnShade(c0 + k, W));
      for (int v = 0; v < 256; ++v) lut[k][v] = ShadeChannel(v, b);
    }
    for (int j = 0; j < H; ++j) {
      tagCOLOR32* row = out + (LONGLONG(H) - 1 - j) * W + c0;
      for (int k = 0; k < n; ++k) {
        row[k] = sample(source + c0 + k, LONGLONG(W), H, y[k], lut[k]);
        y[k] = y[k] + kRowStep;
      }
    }
  }
}

#ifdef VOK_WAVE_HAVE_AVX2
__attribute__((target("avx2"))) void WalkColumnsVector(int W, int H, const tagCOLOR32* source, tagCOLOR32* out) {
  WalkColumns(W, H, source, out, [](const tagCOLOR32* c, LONGLONG w, int h, double y, const BYTE* lut)
                                     __attribute__((target("avx2"))) { return SampleVector(c, w, h, y, lut); });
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
#ifdef VOK_WAVE_HAVE_AVX2
  if (allowVector && VectorPathAvailable()) {
    WalkColumnsVector(W, H, source, out);
    return out;
  }
#endif
  (void)allowVector;
  WalkColumns(W, H, source, out, SampleScalar);
  return out;
}

tagCOLOR32* WaveMap(int W, int H, const tagCOLOR32* source) { return wave::WaveMapWith(W, H, source, true); }
