// BM_Draw: CVokFlagObj::Draw of a 640 x 400 target into a 1920 x 1080 frame,
// mix 0, the picture from a 600 x 400 PNG file.
//   ..._first   a picture the process has not prepared before: what the module
//               kept and the picture service's cache are emptied before each
//               timed call, so it decodes, scales, waves and mixes
//   ..._repeat  the same flag drawn again, as a host draws a still flag frame
//               after frame: one mix (goal: vs_memcpy at most 3)
//   vs_memcpy   the time / memcpy of the drawn pixels' bytes
// BM_DrawHugeRect: a first Draw into a target 4 times the frame's width and
// height, centred on it (as a zoom makes it); vs_frame_rect is its time over
// a first Draw into a frame-sized target (goal: at most 1.3), both measured
// in the same run.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RenderTiming.h"
#include "flag/VokFlagDraw.h"
#include "flag/VokFlagObj.h"
#include "hostlibs/VokPicture/PictureCache.h"
#include "hostapi/VokMemBlock.h"

namespace {
// A flag-like 600 x 400 PNG in the temporary folder, written once.
const std::string& PicturePath() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / ("vokflag_bench_" + std::to_string(getpid()) + ".png")).string();
    const int w = 600, h = 400;
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned char* q = &rgba[(size_t(y) * w + x) * 4];
        const int band = y * 3 / h;
        q[0] = band == 0 ? 200 : band == 1 ? 255 : 0;
        q[1] = band == 0 ? 16 : band == 1 ? 255 : 56;
        q[2] = band == 0 ? 46 : band == 1 ? 255 : 147;
        q[3] = 255;
      }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, p.c_str(), 0, rgba.data(), 0, nullptr)) std::fprintf(stderr, "cannot write %s\n", p.c_str());
    std::atexit([] { std::remove(PicturePath().c_str()); });
    return p;
  }();
  return path;
}

// Forgets every picture prepared so far, so that the next Draw starts from
// the file.
void ForgetPrepared() {
  vokflagdraw::DropKeptPictures();
  vokpic::CacheClearForTesting();
}

// The best of `runs` first Draws, the forgetting left out of the time.
double BestFirstSeconds(CVokFlagObj& flag, const CRect& rect, int mix, CVokMemBlock& frame, int runs) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    ForgetPrepared();
    const auto t0 = std::chrono::steady_clock::now();
    flag.Draw(rect, MIXMODE(mix), &frame, nullptr);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void SetPictureFlag(CVokFlagObj& flag, int mapMode) {
  flag.SrcMode = FLAG_SRC_PICFILE;
  flag.SrcPicFile = CString::FromUtf8(PicturePath());
  flag.MapMode = mapMode;
}

void BM_Draw(benchmark::State& state, int mapMode, int mixMode, bool first) {
  CVokFlagObj flag;
  SetPictureFlag(flag, mapMode);
  CVokMemBlock frame;
  if (!frame.Create(CSize(1920, 1080))) {
    state.SkipWithError("cannot allocate the frame");
    return;
  }
  const CRect rect(640, 340, 1280, 740);
  if (!flag.Draw(rect, MIXMODE(mixMode), &frame, nullptr)) {
    state.SkipWithError("Draw gave 0");
    return;
  }
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      ForgetPrepared();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(flag.Draw(rect, MIXMODE(mixMode), &frame, nullptr));
  }
  const double ours = first ? BestFirstSeconds(flag, rect, mixMode, frame, 10)
                            : BestSeconds([&] { flag.Draw(rect, MIXMODE(mixMode), &frame, nullptr); }, 20);
  state.counters["vs_memcpy"] = ours / MemcpySeconds(size_t(640) * 400 * 4, 20);
}

void BM_DrawHugeRect(benchmark::State& state, int mapMode) {
  CVokFlagObj flag;
  SetPictureFlag(flag, mapMode);
  CVokMemBlock frame;
  if (!frame.Create(CSize(1920, 1080))) {
    state.SkipWithError("cannot allocate the frame");
    return;
  }
  const CRect huge(-2880, -1620, 1920 + 2880, 1080 + 1620), whole(0, 0, 1920, 1080);
  if (!flag.Draw(huge, MIXMODE(0), &frame, nullptr)) {
    state.SkipWithError("Draw gave 0");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ForgetPrepared();
    state.ResumeTiming();
    benchmark::DoNotOptimize(flag.Draw(huge, MIXMODE(0), &frame, nullptr));
  }
  const double ours = BestFirstSeconds(flag, huge, 0, frame, 10);
  const double frameRect = BestFirstSeconds(flag, whole, 0, frame, 10);
  state.counters["vs_frame_rect"] = ours / frameRect;
}
}  // namespace

BENCHMARK_CAPTURE(BM_Draw, plane_first, FLAG_MAP_PLANE, 0, true)->Name("BM_Draw/640x400_plane_mix0_first")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, wave_first, FLAG_MAP_WAVE, 0, true)->Name("BM_Draw/640x400_wave_mix0_first")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, plane_repeat, FLAG_MAP_PLANE, 0, false)->Name("BM_Draw/640x400_plane_mix0_repeat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, wave_repeat, FLAG_MAP_WAVE, 0, false)->Name("BM_Draw/640x400_wave_mix0_repeat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, plane_mix2_repeat, FLAG_MAP_PLANE, 2, false)->Name("BM_Draw/640x400_plane_mix2_repeat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawHugeRect, plane, FLAG_MAP_PLANE)->Name("BM_DrawHugeRect/plane")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawHugeRect, wave, FLAG_MAP_WAVE)->Name("BM_DrawHugeRect/wave")->Unit(benchmark::kMillisecond);
