// The fold shading in two steps, shared by ShadeColor and the wave map's
// per-column tables: the slope b depends only on the column, the shaded
// channel only on b and the 8-bit value.
#pragma once

#include "wave/WaveMap.h"

namespace wave {
inline double ShadeSlope(double t) {
  double b = t - kShadePivot;
  if (t >= kShadeThreshold) b = b * 2.0;
  else b = b * 0.5;
  return b;
}

inline BYTE ShadeChannel(double v, double b) {
  if (b >= 0) v = v + (255.0 - v) * b;
  else v = v + b * v;
  if (v >= 255.0) v = 255.0;
  if (v < 0) v = 0;
  return BYTE(int(v));
}
}  // namespace wave
