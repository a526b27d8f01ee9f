// BM_Scale: the picture service's scaler against two references measured in
// the same run on the same buffers: libswscale scaling the same picture to
// the same size (vs_swscale) and a memcpy of the output's bytes (vs_memcpy).
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hostlibs/VokPicture/PictureImage.h"

namespace {

using Clock = std::chrono::steady_clock;

// A smooth picture with detail and varying alpha, so that the scaler takes
// its general (premultiplied) path.
std::vector<uint32_t> TestPicture(int w, int h) {
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t b = uint32_t(x * 255 / w), g = uint32_t(y * 255 / h), r = uint32_t((x ^ y) & 0xFF);
      const uint32_t a = 128 + uint32_t((x + y) % 128);
      px[size_t(y) * size_t(w) + size_t(x)] = b | g << 8 | r << 16 | a << 24;
    }
  return px;
}

template <typename F>
double SecondsPerRun(int runs, F&& f) {
  const auto t0 = Clock::now();
  for (int i = 0; i < runs; ++i) f();
  return std::chrono::duration<double>(Clock::now() - t0).count() / runs;
}

void BM_Scale(benchmark::State& state, int sw, int sh, int dw, int dh) {
  const std::vector<uint32_t> src = TestPicture(sw, sh);
  std::vector<uint32_t> dst(size_t(dw) * size_t(dh));
  std::vector<uint32_t> copy(dst.size());

  double ours = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    vokpic::ScalePixels(src.data(), sw, sh, dst.data(), dw, dh, false);
    benchmark::DoNotOptimize(dst.data());
    ours += std::chrono::duration<double>(Clock::now() - t0).count();
    ++runs;
  }
  ours /= double(runs);

  // The same kind of filter in libswscale: area averaging when shrinking,
  // bilinear when enlarging.
  const int flags = dw < sw ? SWS_AREA : SWS_BILINEAR;
  SwsContext* sws = sws_getContext(sw, sh, AV_PIX_FMT_BGRA, dw, dh, AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
  if (!sws) {
    state.SkipWithError("libswscale gave no context");
    return;
  }
  const uint8_t* srcPlanes[4] = {reinterpret_cast<const uint8_t*>(src.data()), nullptr, nullptr, nullptr};
  const int srcStrides[4] = {sw * 4, 0, 0, 0};
  uint8_t* dstPlanes[4] = {reinterpret_cast<uint8_t*>(copy.data()), nullptr, nullptr, nullptr};
  const int dstStrides[4] = {dw * 4, 0, 0, 0};
  const int refRuns = int(std::max<int64_t>(runs, 5));
  auto swscale = [&] {
    sws_scale(sws, srcPlanes, srcStrides, 0, sh, dstPlanes, dstStrides);
    benchmark::DoNotOptimize(copy.data());
  };
  swscale();  // warm up
  const double theirs = SecondsPerRun(refRuns, swscale);
  sws_freeContext(sws);

  const size_t bytes = dst.size() * 4;
  auto copyOut = [&] {
    std::memcpy(copy.data(), dst.data(), bytes);
    benchmark::DoNotOptimize(copy.data());
  };
  copyOut();
  const double memcpyTime = SecondsPerRun(refRuns, copyOut);

  state.counters["vs_swscale"] = ours / theirs;
  state.counters["vs_memcpy"] = ours / memcpyTime;
  state.SetItemsProcessed(runs * int64_t(dw) * int64_t(dh));
}

BENCHMARK_CAPTURE(BM_Scale, 1000x700_to_640x400, 1000, 700, 640, 400)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scale, 200x133_to_1920x1080, 200, 133, 1920, 1080)->Unit(benchmark::kMicrosecond);

}  // namespace
