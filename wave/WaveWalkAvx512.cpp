// The column walk for processors with AVX-512 (F, BW, DQ, VL; this file is
// built for them only, and the wave map asks the processor before it uses
// it). Eight neighbouring columns share each register, one lane each. Rows
// where all eight boxes lie wholly inside the picture take the vector walk
// below, rows where all eight lie above or below the moved picture take a
// constant, and the few rows at its edges take the scalar walk's pixel lane
// by lane. The test suite and the fuzz target hold this walk to the plain
// column-by-column one, bit for bit.
//
// Two things differ from the AVX2 walk, both proven in docs/formats.md
// ("Wave map", "Shortcuts"):
// - Channels go from bytes to doubles by the exponent trick (the byte laid
//   into the mantissa of 2^52, then 2^52 taken away), which is exact.
// - The three divisions sum / covered are replaced by a decision that needs
//   no division: an estimate of the quotient from the processor's 14-bit
//   reciprocal picks the whole number n nearest to it, and one fused
//   multiply-subtract tells exactly whether the correctly rounded quotient
//   reaches n. The truncated quotient is then n, or else n - 1: the very
//   value the division and truncation give, in flat areas (quotients at
//   whole numbers) as elsewhere. The fused operation is used only for this
//   exact residual, never in a formula's own arithmetic.
//
// Nothing here uses inline code of other headers (no templates of the
// standard library either), so no function built for AVX-512 can stand in
// for one of the other build.
#include <immintrin.h>

#include "wave/WaveMap.h"
#include "wave/WaveWalk.h"

namespace wave {

namespace {
constexpr int kStrip = 32;
constexpr int kGroups = kStrip / 8;

struct Lanes8 {
  __m512d y;      // running row position of each column
  __m512d slope;  // shading slope of each column
  int at;         // the first lane's column within the view
};

// The 8-bit channel at `shift` of eight pixels (64 bits a lane) as doubles:
// the byte OR-ed into the mantissa of 2^52 is 2^52 + v exactly.
inline __m512d ChannelAsDouble(__m512i px64, int shift) {
  const __m512i magic = _mm512_set1_epi64(0x4330000000000000LL);
  const __m512i bits = _mm512_ternarylogic_epi64(_mm512_srli_epi64(px64, unsigned(shift)), _mm512_set1_epi64(0xFF),
                                                 magic, 0xEA);  // (a & b) | c
  return _mm512_sub_pd(_mm512_castsi512_pd(bits), _mm512_castsi512_pd(magic));
}

// trunc(RN(sum / covered)) for 0 <= sum / covered <= 255 + a little, with
// covered of about 1 to 3, given the whole number n nearest to the quotient
// q or next to it (|q - n| < 0.52): RN(q) then lies in [n - 1, n + 1).
// `halfCovered` is covered * 0.5 (exact). The walk gets n from an estimate
// of 1 / covered within a relative 2^-14 (so within 0.02 of q), or in flat
// rows from the value itself.
inline __m512d TruncatedQuotientNear(__m512d n, __m512d sum, __m512d covered, __m512d halfCovered) {
  const __m512d one = _mm512_set1_pd(1.0);
  // RN(q) >= n exactly when q reaches the midpoint between n and the double
  // below it (a tie goes to n, whose last mantissa bit is 0), that is when
  // sum - n * covered >= -(n - below) * covered / 2. The right side is
  // exact (a power of two times covered / 2); the left is rounded once, and
  // near the right side it is exact, so the comparison is the exact one.
  const __m512d below = _mm512_castsi512_pd(_mm512_sub_epi64(_mm512_castpd_si512(n), _mm512_set1_epi64(1)));
  const __m512d bound = _mm512_mul_pd(_mm512_sub_pd(below, n), halfCovered);  // -(n - below) * covered / 2
  const __m512d residual = _mm512_fnmadd_pd(n, covered, sum);                 // sum - n * covered
  // n = 0 makes `below` a NaN, and the ordered comparison fails, keeping
  // 0: right, since the quotient is not negative.
  const __mmask8 falls = _mm512_cmp_pd_mask(residual, bound, _CMP_LT_OQ);
  return _mm512_mask_sub_pd(n, falls, n, one);
}

// The shading on a whole-number channel value v in [0, 255] for slopes
// strictly between -1 and 1, without the clamps (proven in the AVX2 walk:
// both ways stay inside [0, 255]), truncated into 32-bit lanes. Most groups
// shade all their lanes one way, which is decided once per group.
enum class ShadeWay { kLighter, kDarker, kMixed };

template <ShadeWay way>
inline __m256i Shade(__m512d v, const Lanes8& c, __mmask8 lighter) {
  __m512d s;
  if constexpr (way == ShadeWay::kLighter) {
    s = _mm512_add_pd(v, _mm512_mul_pd(_mm512_sub_pd(_mm512_set1_pd(255.0), v), c.slope));
  } else if constexpr (way == ShadeWay::kDarker) {
    s = _mm512_add_pd(v, _mm512_mul_pd(c.slope, v));
  } else {
    const __m512d up = _mm512_add_pd(v, _mm512_mul_pd(_mm512_sub_pd(_mm512_set1_pd(255.0), v), c.slope));
    const __m512d down = _mm512_add_pd(v, _mm512_mul_pd(c.slope, v));
    s = _mm512_mask_blend_pd(lighter, down, up);
  }
  return _mm512_cvttpd_epi32(s);
}

// Eight pixels of a row where every lane's box lies wholly inside the
// picture (0 <= y < H - 2): the box has two or three rows, nothing is
// uncovered, alpha is 255. The weights and sums are the area filter's
// operations in its order.
template <ShadeWay way>
inline __m256i Sample8Inner(const WaveJob& job, const Lanes8& c, __mmask8 lighter) {
  const __m512d one = _mm512_set1_pd(1.0);
  const __m512d y = c.y;
  const __m512d ry = _mm512_roundscale_pd(y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m512d fy = _mm512_sub_pd(y, ry);
  const __m512d y2 = _mm512_add_pd(y, _mm512_set1_pd(kRowStep));
  const __m512d ry2 = _mm512_roundscale_pd(y2, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m512d ey = _mm512_sub_pd(y2, ry2);
  const __mmask8 n2 = _mm512_cmp_pd_mask(_mm512_sub_pd(ry2, ry), _mm512_set1_pd(2.0), _CMP_EQ_OQ);
  const __m512d w0 = _mm512_sub_pd(one, fy);  // 1.0 x (1 - fy) exactly
  const __m512d w1 = _mm512_mask_blend_pd(n2, ey, one);
  const __m512d w2 = _mm512_maskz_mov_pd(n2, ey);
  const __m512d covered = _mm512_add_pd(_mm512_add_pd(w0, w1), w2);

  // Neighbouring columns' first box rows seldom lie more than one apart:
  // then each box row is a blend of two neighbouring source rows loaded
  // whole. Otherwise each pixel is gathered. The caller keeps the view
  // within 32-bit offsets.
  const LONGLONG S = job.viewStride;
  const __m256i iy = _mm512_cvttpd_epi32(ry);
  __m256i low = _mm256_min_epi32(iy, _mm256_permute2x128_si256(iy, iy, 1));
  low = _mm256_min_epi32(low, _mm256_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2)));
  low = _mm256_min_epi32(low, _mm256_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
  const __mmask8 further = _mm256_cmpgt_epi32_mask(iy, low);
  __m256i p0, p1, p2;
  if (_mm256_cmpgt_epi32_mask(iy, _mm256_add_epi32(low, _mm256_set1_epi32(1))) == 0) {
    const int top = _mm256_cvtsi256_si32(low);
    const tagCOLOR32* at = job.view + LONGLONG(job.viewBottom - top) * S + c.at;
    const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - S));
    const __m256i r2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 2 * S));
    if (further == 0) {
      p0 = r0, p1 = r1, p2 = r2;
    } else {
      // Some lane starts at top + 1, so its box reaches row top + 3, which
      // the view holds.
      const __m256i r3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 3 * S));
      p0 = _mm256_mask_blend_epi32(further, r0, r1);
      p1 = _mm256_mask_blend_epi32(further, r1, r2);
      p2 = _mm256_mask_blend_epi32(further, r2, r3);
    }
  } else {
    const int s = int(S);
    const __m256i lanes = _mm256_add_epi32(_mm256_set1_epi32(c.at), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_set1_epi32(job.viewBottom), iy),
                                                           _mm256_set1_epi32(s)),
                                        lanes);
    const int* p = reinterpret_cast<const int*>(job.view);
    p0 = _mm256_i32gather_epi32(p, at, 4);
    p1 = _mm256_i32gather_epi32(p, _mm256_sub_epi32(at, _mm256_set1_epi32(s)), 4);
    p2 = _mm256_i32gather_epi32(p, _mm256_sub_epi32(at, _mm256_set1_epi32(2 * s)), 4);
  }
  const __m512d halfCovered = _mm512_mul_pd(covered, _mm512_set1_pd(0.5));
  const __m512i q0 = _mm512_cvtepu32_epi64(p0);
  __m256i px;
  if ((_mm256_cmpeq_epi32_mask(p0, p1) & _mm256_cmpeq_epi32_mask(p1, p2)) == 0xFF) {
    // Flat in every lane, as most of a flag is: the three rows hold one
    // value v, so the quotient lies within a few rounding errors of v, and
    // v is the whole number nearest to it without an estimate.
    auto mean = [&](int shift) {
      const __m512d v = ChannelAsDouble(q0, shift);
      __m512d sum = _mm512_mul_pd(v, w0);
      sum = _mm512_add_pd(sum, _mm512_mul_pd(v, w1));
      sum = _mm512_add_pd(sum, _mm512_mul_pd(v, w2));
      return TruncatedQuotientNear(v, sum, covered, halfCovered);
    };
    px = _mm256_or_si256(Shade<way>(mean(0), c, lighter), _mm256_set1_epi32(int(0xFF000000u)));
    px = _mm256_or_si256(px, _mm256_slli_epi32(Shade<way>(mean(8), c, lighter), 8));
    return _mm256_or_si256(px, _mm256_slli_epi32(Shade<way>(mean(16), c, lighter), 16));
  }
  const __m512i q1 = _mm512_cvtepu32_epi64(p1), q2 = _mm512_cvtepu32_epi64(p2);
  const __m512d estimate = _mm512_rcp14_pd(covered);
  auto mean = [&](int shift) {
    __m512d sum = _mm512_mul_pd(ChannelAsDouble(q0, shift), w0);
    sum = _mm512_add_pd(sum, _mm512_mul_pd(ChannelAsDouble(q1, shift), w1));
    sum = _mm512_add_pd(sum, _mm512_mul_pd(ChannelAsDouble(q2, shift), w2));
    return TruncatedQuotientNear(
        _mm512_roundscale_pd(_mm512_mul_pd(sum, estimate), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), sum,
        covered, halfCovered);
  };
  px = _mm256_or_si256(Shade<way>(mean(0), c, lighter), _mm256_set1_epi32(int(0xFF000000u)));
  px = _mm256_or_si256(px, _mm256_slli_epi32(Shade<way>(mean(8), c, lighter), 8));
  return _mm256_or_si256(px, _mm256_slli_epi32(Shade<way>(mean(16), c, lighter), 16));
}

// Eight pixels the scalar way, for rows at the moved picture's edges.
inline __m256i Sample8Edge(const WaveJob& job, const Lanes8& c, const double* slopes) {
  alignas(64) double y[8];
  alignas(32) tagCOLOR32 px[8];
  _mm512_store_pd(y, c.y);
  for (int k = 0; k < 8; ++k) px[k] = ShadedSample(job, c.at + k, y[k], slopes[k]);
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(px));
}

// Columns [first, last), a multiple of 8 of them: bands of rows, and within
// a band strips of 32 columns, so that a strip's walk down the rows stays
// within few pages. Each column's running y is kept between bands.
void WalkAvx512(const WaveJob& job, int first, int last, double* ys, const double* slopes) {
  constexpr int kBand = 16;
  const int H = job.H;
  const LONGLONG S = job.viewStride, T = job.outStride;
  const __m512d step = _mm512_set1_pd(kRowStep);
  const __m512d zero = _mm512_setzero_pd();
  // A y below H - 2 truncates to at most H - 3, so the box's third row is at
  // most the last one.
  const __m512d innerEnd = _mm512_set1_pd(double(H) - 2.0);
  const __m512d minusOne = _mm512_set1_pd(-1.0), rowsEnd = _mm512_set1_pd(double(H));
  const bool innerOk = S * (LONGLONG(job.viewBottom) - job.viewTop + 1) <= 0x7FFFFFFF;
  for (int j0 = job.rowBegin; j0 < job.rowEnd; j0 += kBand) {
    const int j1 = job.rowEnd - j0 < kBand ? job.rowEnd : j0 + kBand;
    for (int c0 = first; c0 < last; c0 += kStrip) {
      const int groups = (last - c0 < kStrip ? last - c0 : kStrip) / 8;
      Lanes8 lanes[kGroups];
      __mmask8 lighter[kGroups];
      bool inside[kGroups];  // every slope strictly between -1 and 1
      __m256i blank[kGroups];
      for (int g = 0; g < groups; ++g) {
        const int col = c0 + 8 * g;
        lanes[g].y = _mm512_loadu_pd(ys + (col - first));
        lanes[g].slope = _mm512_loadu_pd(slopes + (col - first));
        lanes[g].at = col - job.viewColumn;
        lighter[g] = _mm512_cmp_pd_mask(lanes[g].slope, zero, _CMP_GE_OQ);
        inside[g] = (_mm512_cmp_pd_mask(lanes[g].slope, _mm512_set1_pd(-1.0), _CMP_GT_OQ) &
                     _mm512_cmp_pd_mask(lanes[g].slope, _mm512_set1_pd(1.0), _CMP_LT_OQ)) == 0xFF;
        // A rejected sample is all zeros; shaded, a grey with alpha 0.
        Lanes8 rejected = lanes[g];
        rejected.y = minusOne;
        blank[g] = Sample8Edge(job, rejected, slopes + (col - first));
      }
      for (int j = j0; j < j1; ++j) {
        tagCOLOR32* row = job.out + LONGLONG(job.rowEnd - 1 - j) * T + (c0 - job.viewColumn);
        {
          // The strip's source and output rows a little further down: the
          // walk goes across rows, which the processor does not foresee on
          // its own.
          const double ahead = _mm512_cvtsd_f64(lanes[0].y) + 24.0;
          if (ahead >= double(job.viewTop) && ahead < double(job.viewBottom) + 1.0) {
            const char* at = reinterpret_cast<const char*>(job.view + (LONGLONG(job.viewBottom) - LONGLONG(ahead)) * S +
                                                           (c0 - job.viewColumn));
            _mm_prefetch(at, _MM_HINT_T0);
            if (groups > 2) _mm_prefetch(at + 64, _MM_HINT_T0);
          }
          if (j + 8 < job.rowEnd) {
            const char* o = reinterpret_cast<const char*>(row - 8 * T);
            _mm_prefetch(o, _MM_HINT_T0);
            if (groups > 2) _mm_prefetch(o + 64, _MM_HINT_T0);
          }
        }
        for (int g = 0; g < groups; ++g) {
          const __m512d y = lanes[g].y;
          const __mmask8 inner = _mm512_cmp_pd_mask(y, zero, _CMP_GE_OQ) & _mm512_cmp_pd_mask(y, innerEnd, _CMP_LT_OQ);
          __m256i px;
          if (innerOk && inside[g] && inner == 0xFF) {
            if (lighter[g] == 0xFF) px = Sample8Inner<ShadeWay::kLighter>(job, lanes[g], lighter[g]);
            else if (lighter[g] == 0) px = Sample8Inner<ShadeWay::kDarker>(job, lanes[g], lighter[g]);
            else px = Sample8Inner<ShadeWay::kMixed>(job, lanes[g], lighter[g]);
          } else if ((_mm512_cmp_pd_mask(y, minusOne, _CMP_GT_OQ) & _mm512_cmp_pd_mask(y, rowsEnd, _CMP_LT_OQ)) == 0) {
            px = blank[g];  // above or below the moved picture in every lane
          } else {
            px = Sample8Edge(job, lanes[g], slopes + (c0 + 8 * g - first));
          }
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 8 * g), px);
          lanes[g].y = _mm512_add_pd(y, step);
        }
      }
      for (int g = 0; g < groups; ++g) _mm512_storeu_pd(ys + (c0 + 8 * g - first), lanes[g].y);
    }
  }
}
}  // namespace

const WaveWalk kAvx512Walk = {WalkAvx512, 8};

}  // namespace wave
