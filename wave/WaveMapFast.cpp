// The wave map's fast walk: the columns of the part asked for are split into
// bands that the host's threads walk side by side (columns are independent,
// so the bytes are those of one walk), and each band goes to the column walk
// the processor can run (WaveWalk.h). Each column's running y starts at its
// offset and is advanced to the part's first row by the same repeated
// addition that walks the rows, so a part gives the bytes of the whole.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hostapi/VokThreads.h"
#include "platform/GlobalMemory.h"
#include "wave/RowBands.h"
#include "wave/WaveMap.h"
#include "wave/WaveShade.h"
#include "wave/WaveWalk.h"

using namespace wave;

namespace {
// Bands are whole strips of the walks (32 columns); pictures below
// kMinBandedPixels output pixels stay on the calling thread, as the row
// bands do.
constexpr int kBandColumns = 32;

// What UseWalk set: -1 for none, else a Walk.
std::atomic<int> g_forced{-1};

// The walk that VOK_WAVE_WALK names when the processor runs it, else the
// best it runs; read once, as the variable does not change under a process.
Walk ChosenWalk() {
  static const Walk chosen = [] {
    if (const char* name = std::getenv("VOK_WAVE_WALK"))
      for (Walk w : {Walk::Scalar, Walk::Avx2, Walk::Avx512})
        if (std::strcmp(name, WalkName(w)) == 0 && WalkRuns(w)) return w;
    for (Walk w : {Walk::Avx512, Walk::Avx2})
      if (WalkRuns(w)) return w;
    return Walk::Scalar;
  }();
  return chosen;
}

const WaveWalk& VectorWalk(bool allowVector) {
  if (!allowVector) return kScalarWalk;
  switch (WalkInUse()) {
#if defined(__x86_64__)
    case Walk::Avx512: return kAvx512Walk;
    case Walk::Avx2: return kAvx2Walk;
#endif
    default: return kScalarWalk;
  }
}

struct BandWork {
  WaveJob job;
  const WaveWalk* walk;
  double shift;
  int first, last;  // the part's columns
  int bandColumns;
};

// The columns [first, last) of the job: each column's start, then the
// walk's multiple of columns on the chosen walk and the rest on the scalar
// one.
void WalkColumns(const BandWork& work, int first, int last) {
  const WaveJob& job = work.job;
  const double A = job.H * kAmplitude;
  const double h = A * kBaseDrop;
  const size_t n = size_t(last - first);
  std::vector<double> y(n), slope(n);
  for (size_t k = 0; k < n; ++k) {
    const int i = first + int(k);
    y[k] = ColumnOffset(i, job.W, A, h, work.shift);
    slope[k] = ShadeSlope(ColumnShade(i, job.W, work.shift));
  }
  // Repeated addition up to the part's first row, row by row across the
  // columns so that the additions of neighbouring columns run together.
  for (int j = 0; j < job.rowBegin; ++j)
    for (size_t k = 0; k < n; ++k) y[k] = y[k] + kRowStep;
  const int multiple = work.walk->columnMultiple;
  const int fast = int(n) / multiple * multiple;
  if (fast) work.walk->walk(job, first, first + fast, y.data(), slope.data());
  if (fast < int(n)) kScalarWalk.walk(job, first + fast, last, y.data() + fast, slope.data() + fast);
}

void RunBand(void* context, int band) {
  const auto& work = *static_cast<const BandWork*>(context);
  const int first = work.first + band * work.bandColumns;
  WalkColumns(work, first, std::min(work.last, first + work.bandColumns));
}

// Fills the job's columns [first, last), in bands over the lent threads.
void WalkPart(const WaveJob& job, int first, int last, double shift, bool allowVector) {
  BandWork work{job, &VectorWalk(allowVector), shift, first, last, last - first};
  const int threads = VokPublicBandThreads();
  const LONGLONG pixels = LONGLONG(last - first) * (job.rowEnd - job.rowBegin);
  int bands = 1;
  if (threads > 1 && pixels >= kMinBandedPixels) {
    // Several bands per thread even out bands that cost more than others
    // (columns whose picture moved further down have fewer rows to sample)
    // and threads that start late.
    const int strips = (last - first + kBandColumns - 1) / kBandColumns;
    bands = std::min(strips, threads * 8);
    work.bandColumns = (strips + bands - 1) / bands * kBandColumns;
    bands = (last - first + work.bandColumns - 1) / work.bandColumns;
  }
  if (bands <= 1) {
    WalkColumns(work, first, last);
    return;
  }
  VokPublicRunBands(bands, RunBand, &work);
}

// The picture rows [top, bottom] that the boxes of output rows [j0, j1)
// reach for columns whose offsets lie in [low, high]: each column's position
// is its offset plus j steps, give or take the rounding of the repeated
// addition, which stays far below the margin of one row.
void RowsBetween(int H, double low, double high, int j0, int j1, int& top, int& bottom) {
  low = low + double(j0) * kRowStep;
  high = high + double(j1 - 1) * kRowStep;
  const double margin = 1.0 + double(j1) * (double(j1) * 2.0 + double(H) * 2.0 + 8.0) * 0x1p-50;
  const double first = std::floor(low - margin), last = std::floor(high + margin) + 2.0;
  top = int(std::clamp(first, 0.0, double(H - 1)));
  bottom = int(std::clamp(last, double(top), double(H - 1)));
}

// The rows that the boxes of columns [c0, c1) reach over output rows
// [j0, j1) at one shift.
void RowsReached(int W, int H, double shift, int c0, int c1, int j0, int j1, int& top, int& bottom) {
  const double A = H * kAmplitude;
  const double h = A * kBaseDrop;
  double low = INFINITY, high = -INFINITY;
  for (int i = c0; i < c1; ++i) {
    const double y0 = ColumnOffset(i, W, A, h, shift);
    low = std::min(low, y0);
    high = std::max(high, y0);
  }
  RowsBetween(H, low, high, j0, j1, top, bottom);
}

// A part that lies inside its picture, whose sides fit 32 bits; its sides
// and bounds are then ints.
bool ValidPart(const VisiblePart& p) {
  return p.w > 0 && p.h > 0 && p.w <= INT32_MAX && p.h <= INT32_MAX && p.k0 >= 0 && p.k0 < p.k1 && p.k1 <= p.w &&
         p.r0 >= 0 && p.r0 < p.r1 && p.r1 <= p.h;
}
}  // namespace

bool wave::WalkRuns(Walk walk) {
  switch (walk) {
    case Walk::Scalar: return true;
#if defined(__x86_64__)
    case Walk::Avx2: return __builtin_cpu_supports("avx2");
    case Walk::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
#endif
    default: return false;
  }
}

const char* wave::WalkName(Walk walk) {
  switch (walk) {
    case Walk::Avx2: return "avx2";
    case Walk::Avx512: return "avx512";
    default: return "scalar";
  }
}

Walk wave::WalkInUse() {
  const int forced = g_forced.load(std::memory_order_relaxed);
  return forced >= 0 ? Walk(forced) : ChosenWalk();
}

bool wave::UseWalk(Walk walk) {
  if (!WalkRuns(walk)) return false;
  g_forced.store(int(walk), std::memory_order_relaxed);
  return true;
}

void wave::UseBestWalk() { g_forced.store(-1, std::memory_order_relaxed); }

bool wave::SourceRowsFor(const VisiblePart& part, int* first, int* last, double phase) {
  if (!first || !last || !ValidPart(part)) return false;
  const double shift = PhaseShift(phase);
  if (std::isnan(shift)) return false;
  const int W = int(part.w), H = int(part.h);
  int top = 0, bottom = 0;
  RowsReached(W, H, shift, int(part.k0), int(part.k1), H - int(part.r1), H - int(part.r0), top, bottom);
  *first = H - 1 - bottom;
  *last = H - top;
  return true;
}

bool wave::SourceRowsForEveryPhase(const VisiblePart& part, int* first, int* last) {
  if (!first || !last || !ValidPart(part)) return false;
  const int W = int(part.w), H = int(part.h);
  // A column's offset is -((1 - i / W) * A) * s - h with s, the sine's share,
  // in [0, 1] whatever the shift: the lowest is the part's left column at
  // s = 1, the highest -h at s = 0. One more row on each side covers the
  // rounding of the sine and the products, far below a row.
  const double A = H * kAmplitude;
  const double h = A * kBaseDrop;
  const double low = -((1.0 - double(int(part.k0)) / W) * A) - h - 1.0, high = -h + 1.0;
  int top = 0, bottom = 0;
  RowsBetween(H, low, high, H - int(part.r1), H - int(part.r0), top, bottom);
  *first = H - 1 - bottom;
  *last = H - top;
  return true;
}

bool wave::WavePart(const VisiblePart& part, const tagCOLOR32* view, int s0, int s1, tagCOLOR32* out, double phase,
                    bool allowVector) {
  if (!view || !out || !ValidPart(part)) return false;
  const int W = int(part.w), H = int(part.h);
  const int c0 = int(part.k0), c1 = int(part.k1), n0 = int(part.r0), n1 = int(part.r1);
  // The view must hold every row that the part's boxes reach.
  int first = 0, last = 0;
  if (!SourceRowsFor(part, &first, &last, phase) || s0 > first || s1 < last || s1 > H) return false;
  // The vector walk keeps rows in 32 bits, with room for the box below.
  const bool vector = allowVector && H < (1 << 30);
  WaveJob job;
  job.W = W;
  job.H = H;
  job.view = view;
  job.viewStride = c1 - c0;
  job.viewColumn = c0;
  job.viewTop = H - s1;
  job.viewBottom = H - 1 - s0;
  job.out = out;
  job.outStride = c1 - c0;
  job.rowBegin = H - n1;
  job.rowEnd = H - n0;
  WalkPart(job, c0, c1, PhaseShift(phase), vector);
  return true;
}

tagCOLOR32* wave::WaveMapWith(int W, int H, const tagCOLOR32* source, double phase, bool allowVector) {
  if (!source) return nullptr;
  const double shift = PhaseShift(phase);
  if (std::isnan(shift)) return nullptr;
  const SIZE_T bytes = AfxPictureBytes(W, H);
  if (!bytes) return nullptr;
  // Every pixel of the result is written by the walk, so the block needs no
  // zeroing of its own: it comes out as a zeroed block written over would.
  auto* out = static_cast<tagCOLOR32*>(GlobalAlloc(GMEM_FIXED, bytes));
  if (!out) return nullptr;
  WaveJob job;
  job.W = W;
  job.H = H;
  job.view = source;
  job.viewStride = W;
  job.viewColumn = 0;
  job.viewTop = 0;
  job.viewBottom = H - 1;
  job.out = out;
  job.outStride = W;
  job.rowBegin = 0;
  job.rowEnd = H;
  WalkPart(job, 0, W, shift, allowVector && H < (1 << 30));
  return out;
}

tagCOLOR32* WaveMap(int W, int H, const tagCOLOR32* source) { return wave::WaveMapWith(W, H, source, 0.0, true); }

tagCOLOR32* WaveMapAt(int W, int H, const tagCOLOR32* source, double phase) {
  return wave::WaveMapWith(W, H, source, phase, true);
}
