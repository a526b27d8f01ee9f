// Work over the rows of a picture or frame, split into bands for the threads
// the host lends (hostapi/VokThreads.h) when it is large enough to gain from
// them. Rows are independent in every use (a row's bytes depend only on the
// same row's inputs), so the bytes are those of one thread.
#pragma once

#include <algorithm>

#include "hostapi/VokThreads.h"
#include "hostapi/VokTypes.h"

namespace wave {

// Below this many pixels the work stays on the calling thread, where handing
// it out would cost more than it saves.
constexpr LONGLONG kMinBandedPixels = 64 * 1024;

// Calls work(begin, end) for consecutive row ranges covering [0, rows), on
// the lent threads when rows x pixelsPerRow is at least kMinBandedPixels.
template <class Work>
void ForEachRowBand(LONGLONG rows, LONGLONG pixelsPerRow, Work&& work) {
  const int threads = VokPublicBandThreads();
  if (rows <= 0) return;
  if (threads <= 1 || rows < 2 || rows * pixelsPerRow < kMinBandedPixels) {
    work(LONGLONG(0), rows);
    return;
  }
  // A few bands per thread even out threads that start late.
  const LONGLONG wanted = std::min<LONGLONG>(rows, LONGLONG(threads) * 4);
  struct Context {
    Work* work;
    LONGLONG rows, perBand;
  } context{&work, rows, (rows + wanted - 1) / wanted};
  const int bands = int((rows + context.perBand - 1) / context.perBand);
  VokPublicRunBands(
      bands,
      [](void* c, int band) {
        auto& ctx = *static_cast<Context*>(c);
        const LONGLONG begin = LONGLONG(band) * ctx.perBand;
        (*ctx.work)(begin, std::min(ctx.rows, begin + ctx.perBand));
      },
      &context);
}

}  // namespace wave
