// The scaler's inner loops for processors with AVX2: two pixels (eight
// floats) per register. The arithmetic is the same as the baseline loops'.
// This file is compiled for AVX2 and is only called after the processor has
// been asked, so it uses no library templates or inline functions that the
// linker could share with code for other processors.
#if defined(__x86_64__)

#include <immintrin.h>

#include "hostlibs/VokPicture/PictureScaleKernels.h"

namespace vokpic::kernels {

namespace {

const float kHalf = 0.5f;

// Premultiplied floats of two pixels to their straight values (clear pixels
// to all zeros).
inline __m256 Straight(__m256 v) {
  const __m256 half = _mm256_set1_ps(kHalf);
  const __m256 alpha = _mm256_permute_ps(v, 0xFF);
  const __m256 clear = _mm256_cmp_ps(alpha, half, _CMP_LT_OQ);
  const __m256 a = _mm256_max_ps(alpha, half);
  // 255 / alpha from the reciprocal estimate and one Newton step.
  __m256 r = _mm256_rcp_ps(a);
  r = _mm256_mul_ps(r, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(a, r)));
  const __m256 k = _mm256_blend_ps(_mm256_mul_ps(r, _mm256_set1_ps(255.0f)), _mm256_set1_ps(1.0f), 0x88);
  return _mm256_andnot_ps(clear, _mm256_mul_ps(v, k));
}

// Eight pixels (four registers of two) rounded, saturated and stored.
inline void StoreEight(__m256 v0, __m256 v1, __m256 v2, __m256 v3, uint32_t* dst, bool opaque) {
  const __m256 half = _mm256_set1_ps(kHalf);
  const __m256i a = _mm256_packs_epi32(_mm256_cvttps_epi32(_mm256_add_ps(v0, half)),
                                       _mm256_cvttps_epi32(_mm256_add_ps(v1, half)));
  const __m256i b = _mm256_packs_epi32(_mm256_cvttps_epi32(_mm256_add_ps(v2, half)),
                                       _mm256_cvttps_epi32(_mm256_add_ps(v3, half)));
  // The packs work inside 128-bit lanes: pixels come out as 0 2 4 6 1 3 5 7.
  __m256i px = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  if (opaque) px = _mm256_or_si256(px, _mm256_set1_epi32(int(0xFF000000u)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), px);
}

inline __m256 LoadPair(const v4f* p) { return _mm256_loadu_ps(reinterpret_cast<const float*>(p)); }

// One pixel the slow way, for the ends of rows.
inline uint32_t StoreOne(__m128 v, bool opaque) {
  if (!opaque) {
    const __m256 s = Straight(_mm256_castps128_ps256(v));
    v = _mm256_castps256_ps128(s);
  }
  __m128i i = _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(kHalf)));
  i = _mm_packs_epi32(i, i);
  const uint32_t p = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
  return opaque ? p | 0xFF000000u : p;
}

void Premultiply(const uint32_t* src, int n, v4f* out, bool opaque) {
  const __m256 inv255 = _mm256_set1_ps(1.0f / 255.0f);
  const __m256 one = _mm256_set1_ps(1.0f);
  int x = 0;
  for (; x + 2 <= n; x += 2) {
    __m256 v = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + x))));
    if (!opaque) v = _mm256_mul_ps(v, _mm256_blend_ps(_mm256_mul_ps(_mm256_permute_ps(v, 0xFF), inv255), one, 0x88));
    _mm256_storeu_ps(reinterpret_cast<float*>(out + x), v);
  }
  for (; x < n; ++x) {
    __m128 v = _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(src[x]))));
    if (!opaque)
      v = _mm_mul_ps(v, _mm_blend_ps(_mm_mul_ps(_mm_permute_ps(v, 0xFF), _mm_set1_ps(1.0f / 255.0f)), _mm_set1_ps(1.0f), 0x8));
    out[x] = v;
  }
}

template <int N>
void FilterFixed(const v4f* in, v4f* out, const int* start, const float* w, int dn) {
  int i = 0;
  // Two output pixels per register.
  for (; i + 2 <= dn; i += 2, w += 2 * N) {
    const float* p0 = reinterpret_cast<const float*>(in + start[i]);
    const float* p1 = reinterpret_cast<const float*>(in + start[i + 1]);
    __m256 acc = _mm256_mul_ps(_mm256_loadu2_m128(p1, p0), _mm256_set_m128(_mm_set1_ps(w[N]), _mm_set1_ps(w[0])));
    for (int k = 1; k < N; ++k)
      acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_loadu2_m128(p1 + 4 * k, p0 + 4 * k),
                                             _mm256_set_m128(_mm_set1_ps(w[N + k]), _mm_set1_ps(w[k]))));
    _mm256_storeu_ps(reinterpret_cast<float*>(out + i), acc);
  }
  for (; i < dn; ++i, w += N) {
    const v4f* p = in + start[i];
    v4f acc = p[0] * w[0];
    for (int k = 1; k < N; ++k) acc += p[k] * w[k];
    out[i] = acc;
  }
}

void FilterRow(const v4f* in, v4f* out, const AxisTaps& t, int dn) {
  switch (t.uniform) {
    case 1: return FilterFixed<1>(in, out, t.start, t.weight, dn);
    case 2: return FilterFixed<2>(in, out, t.start, t.weight, dn);
    case 3: return FilterFixed<3>(in, out, t.start, t.weight, dn);
    case 4: return FilterFixed<4>(in, out, t.start, t.weight, dn);
    case 5: return FilterFixed<5>(in, out, t.start, t.weight, dn);
    default: break;
  }
  for (int i = 0; i < dn; ++i) {
    const v4f* p = in + t.start[i];
    const float* wi = t.weight + t.first[i];
    v4f acc = p[0] * wi[0];
    for (int k = 1; k < t.count[i]; ++k) acc += p[k] * wi[k];
    out[i] = acc;
  }
}

void Accumulate(v4f* acc, const v4f* r, float w, int n, bool first) {
  float* a = reinterpret_cast<float*>(acc);
  const float* s = reinterpret_cast<const float*>(r);
  const __m256 wv = _mm256_set1_ps(w);
  int x = 0;
  for (; x + 8 <= 4 * n; x += 8) {
    const __m256 v = _mm256_mul_ps(_mm256_loadu_ps(s + x), wv);
    _mm256_storeu_ps(a + x, first ? v : _mm256_add_ps(_mm256_loadu_ps(a + x), v));
  }
  for (; x < 4 * n; ++x) a[x] = first ? s[x] * w : a[x] + s[x] * w;
}

void Finish(const v4f* acc, uint32_t* dst, int n, bool opaque) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    __m256 v[4];
    for (int k = 0; k < 4; ++k) {
      v[k] = LoadPair(acc + x + 2 * k);
      if (!opaque) v[k] = Straight(v[k]);
    }
    StoreEight(v[0], v[1], v[2], v[3], dst + x, opaque);
  }
  for (; x < n; ++x) dst[x] = StoreOne(acc[x], opaque);
}

void BlendTwo(const v4f* r0, const v4f* r1, float w0, float w1, uint32_t* dst, int n, bool opaque) {
  const __m256 a = _mm256_set1_ps(w0), b = _mm256_set1_ps(w1);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    __m256 v[4];
    for (int k = 0; k < 4; ++k) {
      v[k] = _mm256_add_ps(_mm256_mul_ps(LoadPair(r0 + x + 2 * k), a), _mm256_mul_ps(LoadPair(r1 + x + 2 * k), b));
      if (!opaque) v[k] = Straight(v[k]);
    }
    StoreEight(v[0], v[1], v[2], v[3], dst + x, opaque);
  }
  for (; x < n; ++x) dst[x] = StoreOne(r0[x] * w0 + r1[x] * w1, opaque);
}

}  // namespace

const ScaleKernels kAvx2 = {Premultiply, FilterRow, Accumulate, Finish, BlendTwo};

}  // namespace vokpic::kernels

#endif
