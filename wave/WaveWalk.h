// The wave map's column walks, one per kind of processor, chosen at run time
// through a table (as the scaler's kernels are). This header holds only
// plain declarations: a file compiled for AVX2 must not emit inline
// functions that the linker could hand to the other build.
//
// A walk fills a part of the wave of a W x H picture: output picture rows
// [rowBegin, rowEnd) (counted from the top) of the columns it is given,
// reading a view of the source that holds every row those boxes reach.
#pragma once

#include "hostapi/VokTypes.h"

namespace wave {

struct WaveJob {
  int W = 0, H = 0;
  // The source view: picture rows [viewTop, viewBottom] (from the top) of
  // the columns from viewColumn on; picture row r, column c is
  // view[(viewBottom - r) * viewStride + (c - viewColumn)] (rows bottom-up).
  const tagCOLOR32* view = nullptr;
  LONGLONG viewStride = 0;
  int viewColumn = 0;
  int viewTop = 0, viewBottom = 0;
  // The output: picture rows [rowBegin, rowEnd) of the same columns;
  // picture row j, column c is out[(rowEnd - 1 - j) * outStride + (c - viewColumn)].
  tagCOLOR32* out = nullptr;
  LONGLONG outStride = 0;
  int rowBegin = 0, rowEnd = 0;
};

// One column walk: fills columns [first, last) of the job's output, each
// column c starting at the running position y[c - first] (its offset
// advanced to rowBegin by repeated addition) and shading with slope[c - first].
// y is used as scratch.
struct WaveWalk {
  void (*walk)(const WaveJob& job, int first, int last, double* y, const double* slope);
  // The walk takes column counts that are multiples of this; the rest goes
  // to the scalar walk.
  int columnMultiple;
};

extern const WaveWalk kScalarWalk;
#if defined(__x86_64__)
extern const WaveWalk kAvx2Walk;
extern const WaveWalk kAvx512Walk;
#endif

// One shaded output pixel of the view column `at` (counted from the view's
// first column) at running position y, as the scalar walk makes it: for the
// vector walks' rare rows at the moved picture's edges.
tagCOLOR32 ShadedSample(const WaveJob& job, int at, double y, double slope);

}  // namespace wave
