// BM_WaveMap: the wave map on a flag-like picture.
//   vs_memcpy          its time / memcpy of the output bytes, on the threads
//                      the benchmarks lend (goal at 1920x1080: at most 2 on a
//                      machine of 8 or more cores)
//   vs_memcpy_1thread  the same on the calling thread alone (goal: at most 8)
//   threads            the threads lent, the calling one included
//   vs_reference       the plain column-by-column reference's time / its
//                      time, that is the speed-up over the reference
//   walk=NAME          vs_memcpy of each walk the processor runs (scalar,
//                      avx2, avx512) on the lent threads, walk=NAME_1thread
//                      on one; the label names the walk taken by default
// All are measured in the same run as best-of-several times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/RenderTiming.h"
#include "hostapi/VokThreads.h"
#include "platform/GlobalMemory.h"
#include "tests/support/EveryWalk.h"
#include "tests/support/WaveMapReference.h"
#include "wave/WaveMap.h"

namespace {
// Three bands with a disc, as bottom-up pixels: flat areas and edges, as a
// flag has them.
std::vector<tagCOLOR32> FlagPicture(int w, int h) {
  std::vector<tagCOLOR32> v(size_t(w) * h);
  const tagCOLOR32 bands[3] = {{46, 16, 200, 255}, {255, 255, 255, 255}, {147, 56, 0, 255}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x - w * 0.2, dy = y - h * 0.75;
      const bool disc = dx * dx + dy * dy <= (h * 0.15) * (h * 0.15);
      v[size_t(y) * w + x] = disc ? tagCOLOR32{0, 204, 255, 255} : bands[std::min(2, y * 3 / h)];
    }
  return v;
}

void BM_WaveMap(benchmark::State& state, int w, int h) {
  const auto src = FlagPicture(w, h);
  for (auto _ : state) {
    tagCOLOR32* out = WaveMap(w, h, src.data());
    benchmark::DoNotOptimize(out);
    GlobalFree(out);
  }
  const int threads = VokPublicBandThreads();
  const double copy = MemcpySeconds(size_t(w) * h * 4, 20);
  const double ours = BestSeconds([&] { GlobalFree(WaveMap(w, h, src.data())); }, 20);
  VokPublicLendThreads(1);
  const double single = BestSeconds([&] { GlobalFree(WaveMap(w, h, src.data())); }, 10);
  // Each walk the processor runs, on the lent threads and on one.
  for (wave::Walk walk : RunnableWalks()) {
    ScopedWalk use(walk);
    const std::string name = wave::WalkName(walk);
    state.counters["walk=" + name + "_1thread"] = BestSeconds([&] { GlobalFree(WaveMap(w, h, src.data())); }, 6) / copy;
    VokPublicLendThreads(threads);
    state.counters["walk=" + name] = BestSeconds([&] { GlobalFree(WaveMap(w, h, src.data())); }, 10) / copy;
    VokPublicLendThreads(1);
  }
  VokPublicLendThreads(threads);
  const double reference = BestSeconds([&] { GlobalFree(ReferenceWaveMap(w, h, src.data(), 0.0)); }, w > 2000 ? 1 : 3);
  state.counters["vs_memcpy"] = ours / copy;
  state.counters["vs_memcpy_1thread"] = single / copy;
  state.counters["threads"] = threads;
  state.counters["vs_reference"] = reference / ours;
  state.SetLabel(std::string("best walk ") + wave::WalkName(wave::WalkInUse()));
}
}  // namespace

BENCHMARK_CAPTURE(BM_WaveMap, 3840x2160, 3840, 2160)->Name("BM_WaveMap/3840x2160")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WaveMap, 1920x1080, 1920, 1080)->Name("BM_WaveMap/1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WaveMap, 640x400, 640, 400)->Name("BM_WaveMap/640x400")->Unit(benchmark::kMillisecond);
