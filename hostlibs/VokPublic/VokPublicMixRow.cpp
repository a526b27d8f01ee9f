// VokPublicMixRow: the mixing rule of VokPublicMixColor (docs/formats.md)
// applied to a row. Pixels are classified by the top pixels' alpha, sixteen
// at a time and, where those differ, four at a time: all opaque give the top
// pixels, all transparent the bottom ones (0 where those are transparent
// too), anything else goes through the rule in four lanes of floats. The lanes give the integer rule's bytes exactly:
// every product and sum is a whole number below 2^24, so it is exact in a
// float, and a quotient n / o with n < 256 o lies at least 1 / o >= 1 / 65025
// below the next whole number, farther than half a float's step below 256
// (2^-17), so rounding the division never reaches it and truncation gives
// the integer quotient. The test suite checks every pair of alphas.
#include "hostapi/VokPublicApi.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
inline __m128i Load4(const tagCOLOR32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4(tagCOLOR32* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Lanes whose alpha is 0: all ones; others 0.
inline __m128i TransparentLanes(__m128i px) {
  return _mm_cmpeq_epi32(_mm_srli_epi32(px, 24), _mm_setzero_si128());
}

// The rule for four pairs, top over bottom.
inline __m128i MixFour(__m128i top, __m128i bottom) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i c255 = _mm_set1_epi32(255);
  const __m128i aa = _mm_srli_epi32(top, 24), ab = _mm_srli_epi32(bottom, 24);
  // Both factors and products fit 16 bits, so the 16-bit multiply of each
  // lane's low half is the 32-bit product.
  const __m128i wa = _mm_mullo_epi16(aa, c255);
  const __m128i wb = _mm_mullo_epi16(ab, _mm_sub_epi32(c255, aa));
  const __m128i o = _mm_add_epi32(wa, wb);
  const __m128i none = _mm_cmpeq_epi32(o, _mm_setzero_si128());
  const __m128 fo = _mm_cvtepi32_ps(_mm_or_si128(o, _mm_and_si128(none, _mm_set1_epi32(1))));  // never 0
  const __m128 fwa = _mm_cvtepi32_ps(wa), fwb = _mm_cvtepi32_ps(wb);
  const __m128 half = _mm_cvtepi32_ps(_mm_srli_epi32(o, 1));
  __m128i out = _mm_setzero_si128();
  for (int shift = 0; shift < 24; shift += 8) {
    const __m128 ca = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(top, shift), byte));
    const __m128 cb = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(bottom, shift), byte));
    const __m128 num = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ca, fwa), _mm_mul_ps(cb, fwb)), half);
    out = _mm_or_si128(out, _mm_slli_epi32(_mm_cvttps_epi32(_mm_div_ps(num, fo)), shift));
  }
  const __m128 alpha = _mm_div_ps(_mm_cvtepi32_ps(_mm_add_epi32(o, _mm_set1_epi32(127))), _mm_set1_ps(255.0f));
  out = _mm_or_si128(out, _mm_slli_epi32(_mm_cvttps_epi32(alpha), 24));
  return _mm_andnot_si128(none, out);
}

// One group of four, top over bottom, written back to dst.
template <int order>
inline void MixGroup(tagCOLOR32* dst, __m128i s) {
  const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
  if (order == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), alphaBits)) == 0xFFFF) {
    Store4(dst, s);  // opaque over anything: the frame need not be read
    return;
  }
  const __m128i d = Load4(dst);
  const __m128i top = order == 0 ? s : d, bottom = order == 0 ? d : s;
  if (order == 1 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaBits), alphaBits)) == 0xFFFF)
    return;  // under an opaque frame nothing changes
  if (_mm_movemask_epi8(TransparentLanes(top)) == 0xFFFF) {
    // Transparent over anything: the bottom pixels, 0 where they are
    // transparent too (nothing to write when none is).
    const __m128i clearBottom = TransparentLanes(bottom);
    if (order == 1 || _mm_movemask_epi8(clearBottom)) Store4(dst, _mm_andnot_si128(clearBottom, bottom));
    return;
  }
  Store4(dst, MixFour(top, bottom));
}

// The row in groups of four, sixteen pixels at a time where the top pixels
// are all opaque or all transparent (most of a flag's rows); gives how many
// pixels it mixed.
template <int order>
size_t MixGroupsIn(tagCOLOR32* dst, const tagCOLOR32* src, size_t n) {
  const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    const __m128i s0 = Load4(src + k), s1 = Load4(src + k + 4), s2 = Load4(src + k + 8), s3 = Load4(src + k + 12);
    if (order == 0) {
      const __m128i all = _mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphaBits), alphaBits)) == 0xFFFF) {
        Store4(dst + k, s0), Store4(dst + k + 4, s1), Store4(dst + k + 8, s2), Store4(dst + k + 12, s3);
        continue;
      }
      const __m128i any = _mm_and_si128(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3)), alphaBits);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xFFFF) {
        // Transparent over the frame leaves it as it is, unless a frame
        // pixel is transparent too (that one becomes 0).
        const __m128i d0 = Load4(dst + k), d1 = Load4(dst + k + 4), d2 = Load4(dst + k + 8), d3 = Load4(dst + k + 12);
        const __m128i clear = _mm_or_si128(_mm_or_si128(TransparentLanes(d0), TransparentLanes(d1)),
                                           _mm_or_si128(TransparentLanes(d2), TransparentLanes(d3)));
        if (!_mm_movemask_epi8(clear)) continue;
      }
    } else {
      const __m128i d0 = Load4(dst + k), d1 = Load4(dst + k + 4), d2 = Load4(dst + k + 8), d3 = Load4(dst + k + 12);
      const __m128i all = _mm_and_si128(_mm_and_si128(d0, d1), _mm_and_si128(d2, d3));
      // Under an opaque frame nothing changes.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphaBits), alphaBits)) == 0xFFFF) continue;
    }
    MixGroup<order>(dst + k, s0);
    MixGroup<order>(dst + k + 4, s1);
    MixGroup<order>(dst + k + 8, s2);
    MixGroup<order>(dst + k + 12, s3);
  }
  for (; k + 4 <= n; k += 4) MixGroup<order>(dst + k, Load4(src + k));
  return k;
}

size_t MixGroups(tagCOLOR32* dst, const tagCOLOR32* src, size_t n, int order) {
  return order == 0 ? MixGroupsIn<0>(dst, src, n) : MixGroupsIn<1>(dst, src, n);
}
#else
size_t MixGroups(tagCOLOR32*, const tagCOLOR32*, size_t, int) { return 0; }
#endif

}  // namespace

void VokPublicMixRow(tagCOLOR32* dst, const tagCOLOR32* src, size_t n, int order, int mode) {
  if (!dst || !src) return;
  size_t k = MixGroups(dst, src, n, order);
  for (; k < n; ++k) dst[k] = order == 0 ? VokPublicMixColor(src[k], dst[k], mode) : VokPublicMixColor(dst[k], src[k], mode);
}
