// The column walk for processors with AVX2 (this file is built for them
// only; the wave map asks the processor before it uses it). Four
// neighbouring columns share each register, one lane each, and every step
// (box, sums, divisions, shading) runs on the four at once. Rows where all
// four boxes lie wholly inside the picture take a shorter walk, rows where
// all four lie above or below the moved picture take a constant; only the
// few rows at its edges take the full one, which has no branches. IEEE
// division, multiplication and addition give the same bits in a lane as in
// a scalar register; nothing is fused (the build disables contraction). The
// test suite and the fuzz target hold this walk to the plain
// column-by-column one, bit for bit.
//
// Nothing here uses inline code of other headers (no templates of the
// standard library either), so no function built for AVX2 can stand in for
// one of the other build.
#include <immintrin.h>

#include "wave/WaveMap.h"
#include "wave/WaveWalk.h"

namespace wave {

namespace {
constexpr int kStrip = 32;

// Every lane computes what the scalar walk computes for its column, with
// the box's rows always three: a row that the box does not reach gets weight
// 0, and a row below the picture adds its weight to the uncovered sum and 0
// to the others. Adding exact zeros to the non-negative sums changes no bit.
struct Lanes4 {
  __m256d y;        // running row position of each column
  __m256d slope;    // shading slope of each column
  __m256d lighter;  // lanes whose slope is >= 0 (shaded toward white)
  __m256i index;    // column within the view, 64 bits per lane
};

inline __m256d Mask64(__m128i mask32) { return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(mask32)); }

inline __m128i Channel(__m128i px, int shift) { return _mm_and_si128(_mm_srli_epi32(px, shift), _mm_set1_epi32(0xFF)); }

inline __m128i Shade(__m128i value, const Lanes4& c) {
  const __m256d v = _mm256_cvtepi32_pd(value);
  const __m256d up = _mm256_add_pd(v, _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(255.0), v), c.slope));
  const __m256d down = _mm256_add_pd(v, _mm256_mul_pd(c.slope, v));
  __m256d s = _mm256_blendv_pd(down, up, c.lighter);
  s = _mm256_max_pd(_mm256_min_pd(s, _mm256_set1_pd(255.0)), _mm256_setzero_pd());
  return _mm256_cvttpd_epi32(s);
}

// Rows are clamped into the view for reading; a clamped row always weighs 0
// (the view holds every row a box reaches).
inline __m128i ClampRow(__m128i row, const WaveJob& job) {
  return _mm_min_epi32(_mm_max_epi32(row, _mm_set1_epi32(job.viewTop)), _mm_set1_epi32(job.viewBottom));
}

inline __m128i Sample4(const WaveJob& job, __m256i rowStride, const Lanes4& c) {
  const int H = job.H;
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
  const __m128i hv = _mm_set1_epi32(H);
  const __m128i r1 = _mm_add_epi32(iy, _mm_set1_epi32(1)), r2 = _mm_add_epi32(iy, _mm_set1_epi32(2));
  const __m256d in1 = Mask64(_mm_cmpgt_epi32(hv, r1)), in2 = Mask64(_mm_cmpgt_epi32(hv, r2));
  const __m256d cw1 = _mm256_and_pd(w1, in1), cw2 = _mm256_and_pd(w2, in2);
  const __m256d uncovered = _mm256_add_pd(_mm256_andnot_pd(in1, w1), _mm256_andnot_pd(in2, w2));
  const __m256d covered = _mm256_add_pd(_mm256_add_pd(w0, cw1), cw2);

  // Source pixels of the three rows, memory rows bottom-up, offsets in 64
  // bits. Four plain loads beat the gather instruction on the processors we
  // run.
  const __m128i bottom = _mm_set1_epi32(job.viewBottom);
  auto gather = [&](__m128i row) {
    const __m256i memRow = _mm256_cvtepi32_epi64(_mm_sub_epi32(bottom, ClampRow(row, job)));
    alignas(32) LONGLONG at[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi64(_mm256_mul_epi32(memRow, rowStride), c.index));
    const int* p = reinterpret_cast<const int*>(job.view);
    return _mm_set_epi32(p[at[3]], p[at[2]], p[at[1]], p[at[0]]);
  };
  const __m128i p0 = gather(iy), p1 = gather(r1), p2 = gather(r2);
  auto mean = [&](int shift) {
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

// The same four pixels for rows where every lane's box lies wholly inside the
// picture (0 <= y and the box's third row at most the last): then the box has
// two or three rows (y >= 0 makes y2 at least iy + 1, and y2 stays below
// iy + 3), nothing is uncovered, so alpha is 255 (covered / covered is exactly
// 1), and no row needs clamping. The weights and sums are the very operations
// of Sample4 in the same order, so the bits are the same.
//
// Conversions are the dearest instructions here, so the walk keeps values
// as doubles where it can: rounding toward zero gives exactly the integer
// that truncation gives (as a double), so fy = y - round(y) and the sampled
// channel round(sum / covered) need no trip through integers, and the
// shading works on that double directly.
//
// The shading skips the clamps to [0, 255]: for a slope b with 0 <= b < 1,
// (255 - v) x b rounds to at most 255 - v (the exact product is below that
// representable value, and rounding is monotone), so v + it rounds to at
// most 255 and at least v; for -1 < b < 0, b x v rounds into [-v, 0], so
// v + it lies in [0, v]. The caller takes this path only for groups whose
// slopes all lie strictly between -1 and 1 (always so for t in [0, 1]), and
// decides once per group whether the lanes go toward white, toward black, or
// both.
enum class ShadeWay { kLighter, kDarker, kMixed };

template <ShadeWay way>
inline __m128i ShadeInner(__m256d v, const Lanes4& c) {
  __m256d s;
  if constexpr (way == ShadeWay::kLighter) {
    s = _mm256_add_pd(v, _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(255.0), v), c.slope));
  } else if constexpr (way == ShadeWay::kDarker) {
    s = _mm256_add_pd(v, _mm256_mul_pd(c.slope, v));
  } else {
    const __m256d up = _mm256_add_pd(v, _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(255.0), v), c.slope));
    const __m256d down = _mm256_add_pd(v, _mm256_mul_pd(c.slope, v));
    s = _mm256_blendv_pd(down, up, c.lighter);
  }
  return _mm256_cvttpd_epi32(s);
}

inline __m256d TowardZero(__m256d v) { return _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }

template <ShadeWay way>
inline __m128i Sample4Inner(const WaveJob& job, const Lanes4& c, __m128i column) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d y = c.y;
  const __m256d ry = TowardZero(y);
  const __m256d fy = _mm256_sub_pd(y, ry);
  const __m256d y2 = _mm256_add_pd(y, _mm256_set1_pd(kRowStep));
  const __m256d ry2 = TowardZero(y2);
  const __m256d ey = _mm256_sub_pd(y2, ry2);
  // Both are small whole numbers, so the difference is exact.
  const __m256d n2 = _mm256_cmp_pd(_mm256_sub_pd(ry2, ry), _mm256_set1_pd(2.0), _CMP_EQ_OQ);
  // 1.0 x (1 - fy) is 1 - fy exactly.
  const __m256d w0 = _mm256_sub_pd(one, fy);
  const __m256d w1 = _mm256_blendv_pd(ey, one, n2);
  const __m256d w2 = _mm256_and_pd(ey, n2);
  const __m256d covered = _mm256_add_pd(_mm256_add_pd(w0, w1), w2);

  // The four lanes are neighbouring columns whose first box rows seldom lie
  // more than one apart: then each of the box's rows is a blend of two
  // neighbouring source rows loaded whole (four pixels at once), the lanes
  // one row further down taking the lower one. Otherwise each pixel is
  // loaded on its own. The caller keeps the view within 32-bit offsets.
  const LONGLONG S = job.viewStride;
  const int bottom = job.viewBottom;
  const __m128i iy = _mm256_cvttpd_epi32(ry);
  __m128i low = _mm_min_epi32(iy, _mm_shuffle_epi32(iy, _MM_SHUFFLE(1, 0, 3, 2)));
  low = _mm_min_epi32(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i further = _mm_cmpgt_epi32(iy, low);
  __m128i p0, p1, p2;
  if (_mm_testz_si128(_mm_cmpgt_epi32(iy, _mm_add_epi32(low, _mm_set1_epi32(1))), _mm_set1_epi32(-1))) {
    const int top = _mm_cvtsi128_si32(low);
    const tagCOLOR32* at = job.view + LONGLONG(bottom - top) * S + _mm_cvtsi128_si32(column);
    const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - S));
    const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 2 * S));
    if (_mm_testz_si128(further, further)) {
      p0 = r0, p1 = r1, p2 = r2;
    } else {
      // Some lane starts at top + 1, so its box reaches row top + 3, which
      // the view holds.
      const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 3 * S));
      p0 = _mm_blendv_epi8(r0, r1, further);
      p1 = _mm_blendv_epi8(r1, r2, further);
      p2 = _mm_blendv_epi8(r2, r3, further);
    }
  } else {
    const int s = int(S);
    alignas(16) int at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at),
                    _mm_add_epi32(_mm_mullo_epi32(_mm_sub_epi32(_mm_set1_epi32(bottom), iy), _mm_set1_epi32(s)), column));
    const int* p = reinterpret_cast<const int*>(job.view);
    const int* q0 = p + at[0];
    const int* q1 = p + at[1];
    const int* q2 = p + at[2];
    const int* q3 = p + at[3];
    p0 = _mm_setr_epi32(q0[0], q1[0], q2[0], q3[0]);
    p1 = _mm_setr_epi32(q0[-s], q1[-s], q2[-s], q3[-s]);
    p2 = _mm_setr_epi32(q0[-2 * s], q1[-2 * s], q2[-2 * s], q3[-2 * s]);
  }
  auto mean = [&](__m128i pick) {
    __m256d sum = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_shuffle_epi8(p0, pick)), w0);
    sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_shuffle_epi8(p1, pick)), w1));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_shuffle_epi8(p2, pick)), w2));
    return TowardZero(_mm256_div_pd(sum, covered));
  };
  const __m256d b = mean(_mm_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1));
  const __m256d g = mean(_mm_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1));
  const __m256d r = mean(_mm_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1));
  __m128i px = _mm_or_si128(ShadeInner<way>(b, c), _mm_set1_epi32(int(0xFF000000u)));
  px = _mm_or_si128(px, _mm_slli_epi32(ShadeInner<way>(g, c), 8));
  return _mm_or_si128(px, _mm_slli_epi32(ShadeInner<way>(r, c), 16));
}

// Columns [first, last), a multiple of 4 of them: bands of rows, and within
// a band strips of 32 columns, so that a strip's walk down the rows stays
// within few pages (a tall strip would touch two new pages per row). Each
// column's running y is kept between bands.
void WalkAvx2(const WaveJob& job, int first, int last, double* ys, const double* slopes) {
  constexpr int kBand = 16;
  const int H = job.H;
  const LONGLONG S = job.viewStride, T = job.outStride;
  const __m256i rowStride = _mm256_set1_epi64x(S);
  const __m256d step = _mm256_set1_pd(kRowStep);
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
  // A y below H - 2 truncates to at most H - 3, so the box's third row is at
  // most the last one.
  const __m256d innerEnd = _mm256_set1_pd(double(H) - 2.0);
  const __m256d minusOne = _mm256_set1_pd(-1.0), rowsEnd = _mm256_set1_pd(double(H));
  const bool innerOk = S * (LONGLONG(job.viewBottom) - job.viewTop + 1) <= 0x7FFFFFFF;
  for (int j0 = job.rowBegin; j0 < job.rowEnd; j0 += kBand) {
    const int j1 = job.rowEnd - j0 < kBand ? job.rowEnd : j0 + kBand;
    for (int c0 = first; c0 < last; c0 += kStrip) {
      const int groups = (last - c0 < kStrip ? last - c0 : kStrip) / 4;
      Lanes4 lanes[kStrip / 4];
      __m128i column[kStrip / 4];
      ShadeWay way[kStrip / 4];
      bool inside[kStrip / 4];  // every slope strictly between -1 and 1
      __m128i blank[kStrip / 4];
      for (int g = 0; g < groups; ++g) {
        const int col = c0 + 4 * g, at = col - job.viewColumn;
        lanes[g].y = _mm256_loadu_pd(ys + (col - first));
        lanes[g].slope = _mm256_loadu_pd(slopes + (col - first));
        lanes[g].lighter = _mm256_cmp_pd(lanes[g].slope, _mm256_setzero_pd(), _CMP_GE_OQ);
        lanes[g].index = _mm256_set_epi64x(at + 3, at + 2, at + 1, at);
        column[g] = _mm_setr_epi32(at, at + 1, at + 2, at + 3);
        // A rejected sample is all zeros; shaded, a grey with alpha 0.
        const __m128i grey = Shade(_mm_setzero_si128(), lanes[g]);
        blank[g] = _mm_or_si128(_mm_or_si128(grey, _mm_slli_epi32(grey, 8)), _mm_slli_epi32(grey, 16));
        const int up = _mm256_movemask_pd(lanes[g].lighter);
        way[g] = up == 15 ? ShadeWay::kLighter : up == 0 ? ShadeWay::kDarker : ShadeWay::kMixed;
        const __m256d slope = lanes[g].slope;
        inside[g] = _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(slope, _mm256_set1_pd(-1.0), _CMP_GT_OQ),
                                                     _mm256_cmp_pd(slope, one, _CMP_LT_OQ))) == 15;
      }
      for (int j = j0; j < j1; ++j) {
        tagCOLOR32* row = job.out + LONGLONG(job.rowEnd - 1 - j) * T + (c0 - job.viewColumn);
        {
          // The strip's source and output rows a little further down: the
          // walk goes across rows, which the processor does not foresee on
          // its own.
          const double ahead = _mm256_cvtsd_f64(lanes[0].y) + 24.0;
          if (ahead >= double(job.viewTop) && ahead < double(job.viewBottom) + 1.0) {
            const char* at = reinterpret_cast<const char*>(job.view + (LONGLONG(job.viewBottom) - LONGLONG(ahead)) * S +
                                                           (c0 - job.viewColumn));
            _mm_prefetch(at, _MM_HINT_T0);
            if (groups > 4) _mm_prefetch(at + 64, _MM_HINT_T0);
          }
          if (j + 8 < job.rowEnd) {
            const char* o = reinterpret_cast<const char*>(row - 8 * T);
            _mm_prefetch(o, _MM_HINT_T0);
            if (groups > 4) _mm_prefetch(o + 64, _MM_HINT_T0);
          }
        }
        for (int g = 0; g < groups; ++g) {
          const __m256d y = lanes[g].y;
          const bool inner = innerOk && inside[g] &&
                             _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(y, zero, _CMP_GE_OQ),
                                                              _mm256_cmp_pd(y, innerEnd, _CMP_LT_OQ))) == 15;
          __m128i px;
          if (inner) {
            if (way[g] == ShadeWay::kLighter) px = Sample4Inner<ShadeWay::kLighter>(job, lanes[g], column[g]);
            else if (way[g] == ShadeWay::kDarker) px = Sample4Inner<ShadeWay::kDarker>(job, lanes[g], column[g]);
            else px = Sample4Inner<ShadeWay::kMixed>(job, lanes[g], column[g]);
          } else if (_mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(y, minusOne, _CMP_GT_OQ),
                                                      _mm256_cmp_pd(y, rowsEnd, _CMP_LT_OQ))) == 0) {
            px = blank[g];  // above or below the moved picture in every lane
          } else {
            px = Sample4(job, rowStride, lanes[g]);
          }
          _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * g), px);
          lanes[g].y = _mm256_add_pd(y, step);
        }
      }
      for (int g = 0; g < groups; ++g) _mm256_storeu_pd(ys + (c0 + 4 * g - first), lanes[g].y);
    }
  }
}
}  // namespace

const WaveWalk kAvx2Walk = {WalkAvx2, 4};

}  // namespace wave
