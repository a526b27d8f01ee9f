// The flag's BGRA pixels as the samples of a YUV frame: the matrices and
// ranges of the frames broadcast pipelines carry, as one exact reference
// and as the integer conversion the painter uses.
//
// The reference, for 8-bit R, G, B and a frame of `depth` bits
// (s = 2^(depth - 8), m = 2^depth - 1), with L = Kr R + Kg G + Kb B:
//   limited range: Y = 16 s + 219 s L / 255
//                  Cb = 128 s + 224 s (B - L) / (255 * 2 (1 - Kb))
//                  Cr = 128 s + 224 s (R - L) / (255 * 2 (1 - Kr))
//   full range:    Y = m L / 255, Cb = 2^(depth-1) + m (B - L) / (255 * 2 (1 - Kb)), Cr likewise,
//                  clamped to [0, m]
// with (Kr, Kb) = (0.299, 0.114) for BT.601, (0.2126, 0.0722) for BT.709,
// (0.2627, 0.0593) for BT.2020 and Kg = 1 - Kr - Kb. Samples are rounded to
// the nearest integer, halves up.
#pragma once

#include <cstdint>

#include "hostkit/HostFrame.h"

namespace vokhostkit {

// The unrounded samples of the reference.
struct YuvExact {
  double y = 0, cb = 0, cr = 0;
};
YuvExact ExactYuv(double r, double g, double b, const YuvColor& color, int depth);

// The reference in 16.16 fixed point, for the painter's loops: Luma() of
// one pixel, Chroma*() of the alpha-weighted sums of a block's pixels
// divided by the sum of the weights. Within a hundredth of a level of
// ExactYuv before rounding.
class YuvConverter {
public:
  YuvConverter(const YuvColor& color, int depth);
  // Luma's coefficients and offset are positive and stay under 2^31 with
  // 8-bit channels at 10 bits, so 32 bits hold it.
  unsigned Luma(unsigned r, unsigned g, unsigned b) const {
    return unsigned((m_yr * int32_t(r) + m_yg * int32_t(g) + m_yb * int32_t(b) + m_yOff) >> 16);
  }
  // The chroma of the block's mean colour: sums of weight * channel over
  // the block and the sum of the weights (positive).
  unsigned ChromaB(int64_t r, int64_t g, int64_t b, int64_t weights) const { return Chroma(m_ur, m_ug, m_ub, r, g, b, weights); }
  unsigned ChromaR(int64_t r, int64_t g, int64_t b, int64_t weights) const { return Chroma(m_vr, m_vg, m_vb, r, g, b, weights); }
  unsigned Max() const { return m_max; }

private:
  unsigned Clamp(int64_t v) const { return v < 0 ? 0u : v > int64_t(m_max) ? m_max : unsigned(v); }
  // The quotient is floored, so that negative chroma rounds as positive
  // does. A block's weighted sums (4 pixels at most) stay under 2^18, times
  // coefficients under 2^17: the numerator is an exact double, and a
  // quotient at least 1/1020 from an integer is floored rightly after the
  // division's rounding.
  unsigned Chroma(int64_t cr, int64_t cg, int64_t cb, int64_t r, int64_t g, int64_t b, int64_t weights) const {
    const int64_t num = cr * r + cg * g + cb * b;
    const double d = double(num) / double(weights);
    int64_t q = int64_t(d);
    if (double(q) > d) --q;
    return Clamp((q + m_cOff) >> 16);
  }
  int32_t m_yr, m_yg, m_yb, m_yOff;
  int64_t m_ur, m_ug, m_ub, m_vr, m_vg, m_vb, m_cOff;
  unsigned m_max;
};

}  // namespace vokhostkit
