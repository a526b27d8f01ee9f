// The scaler's inner loops for any processor: SSE2 where there is SSE2
// (every x86-64), plain vector code elsewhere.
#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hostlibs/VokPicture/PictureScaleKernels.h"

namespace vokpic::kernels {

namespace {

#if defined(__SSE2__)
inline v4f Load(uint32_t p) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero));
}
// Rounds to nearest (all values are non-negative) and saturates to 0..255.
inline uint32_t Store(v4f v) {
  __m128i i = _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
  i = _mm_packs_epi32(i, i);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
}
#else
inline v4f Load(uint32_t p) {
  const v4f v = {float(p & 0xFF), float((p >> 8) & 0xFF), float((p >> 16) & 0xFF), float(p >> 24)};
  return v;
}
inline uint32_t Store(v4f v) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= uint32_t(std::min(v[c] + 0.5f, 255.0f)) << (8 * c);
  return out;
}
#endif

void Premultiply(const uint32_t* src, int n, v4f* out, bool opaque) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels per step: sixteen bytes widened to four vectors of floats.
  const __m128i zero = _mm_setzero_si128();
  const __m128 colourLanes = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 one = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
  const __m128 inv255 = _mm_set1_ps(1.0f / 255.0f);
  for (; x + 4 <= n; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
    __m128 v[4] = {_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)),
                   _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero))};
    for (int k = 0; k < 4; ++k) {
      if (!opaque) {
        const __m128 a = _mm_mul_ps(_mm_shuffle_ps(v[k], v[k], 0xFF), inv255);
        v[k] = _mm_mul_ps(v[k], _mm_or_ps(_mm_and_ps(a, colourLanes), one));
      }
      out[x + k] = v[k];
    }
  }
#endif
  for (; x < n; ++x) {
    const v4f v = Load(src[x]);
    if (opaque) {
      out[x] = v;
      continue;
    }
    const float a = v[3] * (1.0f / 255.0f);
    const v4f m = {a, a, a, 1.0f};
    out[x] = v * m;
  }
}

// Every output pixel of a row takes the same number of taps (shorter sets
// are padded with zero weights), so the inner loop has a fixed length for
// the common counts.
template <int N>
void FilterRowFixed(const v4f* in, v4f* out, const int* start, const float* w, int dn) {
  for (int i = 0; i < dn; ++i, w += N) {
    const v4f* p = in + start[i];
    v4f acc = p[0] * w[0];
    for (int k = 1; k < N; ++k) acc += p[k] * w[k];
    out[i] = acc;
  }
}

void FilterRow(const v4f* in, v4f* out, const AxisTaps& t, int dn) {
  const int* start = t.start;
  const float* w = t.weight;
  switch (t.uniform) {
    case 1: return FilterRowFixed<1>(in, out, start, w, dn);
    case 2: return FilterRowFixed<2>(in, out, start, w, dn);
    case 3: return FilterRowFixed<3>(in, out, start, w, dn);
    case 4: return FilterRowFixed<4>(in, out, start, w, dn);
    case 5: return FilterRowFixed<5>(in, out, start, w, dn);
    default: break;
  }
  for (int i = 0; i < dn; ++i) {
    const v4f* p = in + start[i];
    const float* wi = w + t.first[i];
    const int n = t.count[i];
    v4f acc = p[0] * wi[0];
    for (int k = 1; k < n; ++k) acc += p[k] * wi[k];
    out[i] = acc;
  }
}

inline uint32_t FinishPixel(v4f v, bool opaque) {
  if (opaque) return Store(v) | 0xFF000000u;
  const float a = v[3];
  if (a < 0.5f) return 0;  // fully transparent: no colour to speak of
  const float k = 255.0f / a;
  const v4f m = {k, k, k, 1.0f};
  return Store(v * m);
}

#if defined(__SSE2__)
// Four pixels at once: one division for the four alphas, and the rounding
// and saturation of sixteen channels in one pack.
inline void FinishFour(v4f v0, v4f v1, v4f v2, v4f v3, uint32_t* dst, bool opaque) {
  const __m128 half = _mm_set1_ps(0.5f);
  if (!opaque) {
    const __m128 alphas = _mm_movehl_ps(_mm_unpackhi_ps(v2, v3), _mm_unpackhi_ps(v0, v1));
    const __m128 clear = _mm_cmplt_ps(alphas, half);
    // 255 / alpha from the estimate of the reciprocal and one Newton step
    // (good to about 23 bits, far finer than the rounding to 8 bits).
    const __m128 a = _mm_max_ps(alphas, half);
    __m128 r = _mm_rcp_ps(a);
    r = _mm_mul_ps(r, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(a, r)));
    const __m128 k = _mm_mul_ps(r, _mm_set1_ps(255.0f));
    // Colour lanes take the pixel's factor, the alpha lane keeps 1; a clear
    // pixel gets 0 everywhere.
    const __m128 colourLanes = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 one = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
    const __m128 keep = _mm_andnot_ps(clear, _mm_castsi128_ps(_mm_set1_epi32(-1)));
    auto scale = [&](__m128 v, __m128 ki, __m128 keepi) {
      return _mm_and_ps(_mm_mul_ps(v, _mm_or_ps(_mm_and_ps(ki, colourLanes), one)), keepi);
    };
    v0 = scale(v0, _mm_shuffle_ps(k, k, 0x00), _mm_shuffle_ps(keep, keep, 0x00));
    v1 = scale(v1, _mm_shuffle_ps(k, k, 0x55), _mm_shuffle_ps(keep, keep, 0x55));
    v2 = scale(v2, _mm_shuffle_ps(k, k, 0xAA), _mm_shuffle_ps(keep, keep, 0xAA));
    v3 = scale(v3, _mm_shuffle_ps(k, k, 0xFF), _mm_shuffle_ps(keep, keep, 0xFF));
  }
  const __m128i i01 = _mm_packs_epi32(_mm_cvttps_epi32(_mm_add_ps(v0, half)), _mm_cvttps_epi32(_mm_add_ps(v1, half)));
  const __m128i i23 = _mm_packs_epi32(_mm_cvttps_epi32(_mm_add_ps(v2, half)), _mm_cvttps_epi32(_mm_add_ps(v3, half)));
  __m128i px = _mm_packus_epi16(i01, i23);
  if (opaque) px = _mm_or_si128(px, _mm_set1_epi32(int(0xFF000000u)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), px);
}
#endif

void Finish(const v4f* acc, uint32_t* dst, int n, bool opaque) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 4 <= n; x += 4) FinishFour(acc[x], acc[x + 1], acc[x + 2], acc[x + 3], dst + x, opaque);
#endif
  for (; x < n; ++x) dst[x] = FinishPixel(acc[x], opaque);
}

// Two source rows into one output row, the usual case when enlarging.
void BlendTwo(const v4f* r0, const v4f* r1, float w0, float w1, uint32_t* dst, int n, bool opaque) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 4 <= n; x += 4)
    FinishFour(r0[x] * w0 + r1[x] * w1, r0[x + 1] * w0 + r1[x + 1] * w1, r0[x + 2] * w0 + r1[x + 2] * w1,
               r0[x + 3] * w0 + r1[x + 3] * w1, dst + x, opaque);
#endif
  for (; x < n; ++x) dst[x] = FinishPixel(r0[x] * w0 + r1[x] * w1, opaque);
}

void Accumulate(v4f* acc, const v4f* r, float w, int n, bool first) {
  if (first) {
    for (int x = 0; x < n; ++x) acc[x] = r[x] * w;
  } else {
    for (int x = 0; x < n; ++x) acc[x] += r[x] * w;
  }
}

}  // namespace

const ScaleKernels kBaseline = {Premultiply, FilterRow, Accumulate, Finish, BlendTwo};

}  // namespace vokpic::kernels
