/*
 * Turns RGB on a 0 to 255 scale into YUV samples of a given matrix, range and bit depth. The
 * matrix's weights and the range's scales feed both ways of doing it: one formula in doubles, and
 * a converter whose constructor works the same formula into 16.16 fixed-point factors.
 */
#include "hostkit/YuvColour.h"

#include <algorithm>
#include <cmath>

namespace vokhostkit {

namespace {
struct Weights {
  double kr, kb;
};
// Green's weight is what is left of 1, so white gets full luma.
Weights WeightsOf(YuvMatrix matrix) {
  switch (matrix) {
    case YuvMatrix::BT601: return {0.299, 0.114};
    case YuvMatrix::BT2020: return {0.2627, 0.0593};
    case YuvMatrix::BT709: break;
  }
  return {0.2126, 0.0722};
}

// The reference as Y = oy + sy L / 255 and C = oc + sc (X - L) / (255 * 2 (1 - K)).
struct Scales {
  double oy, sy, oc, sc, max;
};
// Limited range at 10 bits has s = 4: luma 64 to 940, chroma 512 plus or minus 448.
Scales ScalesOf(bool fullRange, int depth) {
  const double s = std::ldexp(1.0, depth - 8), m = std::ldexp(1.0, depth) - 1;
  if (fullRange) return {0, m, std::ldexp(1.0, depth - 1), m, m};
  return {16 * s, 219 * s, 128 * s, 224 * s, m};
}

int64_t Fixed(double v) { return std::llround(v * 65536.0); }
}  // namespace

YuvExact ExactYuv(double r, double g, double b, const YuvColor& color, int depth) {
  const Weights k = WeightsOf(color.matrix);
  const Scales s = ScalesOf(color.fullRange, depth);
  const double l = k.kr * r + (1 - k.kr - k.kb) * g + k.kb * b;
  // Full-range chroma needs this: pure blue at 8 bits gives 128 + 127.5 = 255.5, cut to 255.
  auto clamp = [&](double v) { return std::clamp(v, 0.0, s.max); };
  return {clamp(s.oy + s.sy * l / 255), clamp(s.oc + s.sc * (b - l) / (255 * 2 * (1 - k.kb))),
          clamp(s.oc + s.sc * (r - l) / (255 * 2 * (1 - k.kr)))};
}

YuvConverter::YuvConverter(const YuvColor& color, int depth) {
  const Weights k = WeightsOf(color.matrix);
  const Scales s = ScalesOf(color.fullRange, depth);
  const double kg = 1 - k.kr - k.kb;
  const double y = s.sy / 255, u = s.sc / (255 * 2 * (1 - k.kb)), v = s.sc / (255 * 2 * (1 - k.kr));
  m_yr = int32_t(Fixed(y * k.kr)), m_yg = int32_t(Fixed(y * kg)), m_yb = int32_t(Fixed(y * k.kb));
  m_yOff = int32_t(Fixed(s.oy + 0.5));  // rounding to nearest folded into the offset
  // Each chroma triple sums to zero but for rounding, which keeps greys at the chroma midpoint.
  m_ur = Fixed(-u * k.kr), m_ug = Fixed(-u * kg), m_ub = Fixed(u * (1 - k.kb));
  m_vr = Fixed(v * (1 - k.kr)), m_vg = Fixed(-v * kg), m_vb = Fixed(-v * k.kb);
  m_cOff = Fixed(s.oc + 0.5);
  m_max = unsigned(s.max);
}

}  // namespace vokhostkit
