// The inner loops of the scaler, in two builds: one for every x86-64 (and
// any other) processor, one for processors with AVX2, chosen at run time.
// This header holds only plain declarations: a file compiled for AVX2 must
// not emit inline functions that the linker could hand to the other build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vokpic::kernels {

typedef float v4f __attribute__((vector_size(16)));

// One axis's taps: output pixel i takes count[i] source pixels from
// start[i] on, with the weights from weight[first[i]]. When uniform is
// nonzero every pixel has that many taps and first[i] is i * uniform.
struct AxisTaps {
  const int* start;
  const int* count;
  const size_t* first;
  const float* weight;
  int uniform;
};

struct ScaleKernels {
  // Source pixels to premultiplied floats (b, g, r, a in 0..255).
  void (*premultiply)(const uint32_t* src, int n, v4f* out, bool opaque);
  // One row filtered along x.
  void (*filterRow)(const v4f* in, v4f* out, const AxisTaps& taps, int dn);
  // acc = r * w (first) or acc += r * w, over n pixels.
  void (*accumulate)(v4f* acc, const v4f* r, float w, int n, bool first);
  // Premultiplied floats back to straight 8-bit BGRA.
  void (*finish)(const v4f* acc, uint32_t* dst, int n, bool opaque);
  // finish(r0 * w0 + r1 * w1), the usual case when enlarging.
  void (*blendTwo)(const v4f* r0, const v4f* r1, float w0, float w1, uint32_t* dst, int n, bool opaque);
};

extern const ScaleKernels kBaseline;
#if defined(__x86_64__)
extern const ScaleKernels kAvx2;
#endif

}  // namespace vokpic::kernels
