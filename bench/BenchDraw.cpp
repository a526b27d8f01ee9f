// BM_Draw: CVokFlagObj::Draw of a 640 x 400 target into a 1920 x 1080 frame,
// picture from a 600 x 400 PNG file (so every call decodes and scales, as a
// frame does). vs_memcpy is its time / memcpy of the drawn pixels' bytes,
// both measured in the same run.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RenderTiming.h"
#include "flag/VokFlagObj.h"
#include "module/host/VokMemBlock.h"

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

void BM_Draw(benchmark::State& state, int mapMode, int mixMode) {
  CVokFlagObj flag;
  flag.SrcMode = FLAG_SRC_PICFILE;
  flag.SrcPicFile = CString::FromUtf8(PicturePath());
  flag.MapMode = mapMode;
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
  for (auto _ : state) benchmark::DoNotOptimize(flag.Draw(rect, MIXMODE(mixMode), &frame, nullptr));
  const double ours = BestSeconds([&] { flag.Draw(rect, MIXMODE(mixMode), &frame, nullptr); }, 10);
  state.counters["vs_memcpy"] = ours / MemcpySeconds(size_t(640) * 400 * 4, 20);
}
}  // namespace

BENCHMARK_CAPTURE(BM_Draw, 640x400_plane_mix0, FLAG_MAP_PLANE, 0)->Name("BM_Draw/640x400_plane_mix0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, 640x400_wave_mix0, FLAG_MAP_WAVE, 0)->Name("BM_Draw/640x400_wave_mix0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, 640x400_plane_mix2, FLAG_MAP_PLANE, 2)->Name("BM_Draw/640x400_plane_mix2")->Unit(benchmark::kMillisecond);
