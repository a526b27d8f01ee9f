// The wave map written the plain way: column by column, top to bottom, one
// SampleArea and one ShadeColor per pixel, exactly as the formulas read, with
// both sines' arguments less the phase's fraction of a cycle times 2 pi. The
// benchmark measures the fast wave map against it and the tests hold the
// fast one to it bit for bit, at phase 0 and at others.
#pragma once

#include <cmath>

#include "wave/WaveMap.h"
#include "platform/GlobalMemory.h"

inline tagCOLOR32* ReferenceWaveMap(int W, int H, const tagCOLOR32* source, double phase) {
  if (!source || !std::isfinite(phase)) return nullptr;
  const SIZE_T bytes = AfxPictureBytes(W, H);
  if (!bytes) return nullptr;
  auto* out = static_cast<tagCOLOR32*>(GlobalAlloc(GPTR, bytes));
  if (!out) return nullptr;
  const double A = H * 0.20000000298023224;
  const double h = A * 0.15;
  const double shift = (phase - std::floor(phase)) * 2.0 * 3.14159265;
  for (int i = 0; i < W; ++i) {
    const double y0 = -(((1.0 - double(i) / W) * A) * ((std::sin(i * 2.0 * 3.14159265 / W - shift) + 1.0) * 0.5)) - h;
    const double t = (std::sin((i + 1) * 3.0 * 3.14159265 / W - shift) + 1.0) * 0.5;
    double y = y0;
    for (int j = 0; j < H; ++j) {
      const tagCOLOR32 s = SampleArea(source, W, H, i, y, 1.0, 1.2500000046566129);
      out[(LONGLONG(H) - 1 - j) * W + i] = ShadeColor(s, t);
      y = y + 1.2500000046566129;
    }
  }
  return out;
}
