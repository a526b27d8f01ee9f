// What the OBS flag source costs per frame of a 1080p source: the painting
// in video_tick and the upload into its texture in video_render (in the
// premultiplied form the current source uploads by default), for a
// still flag, a still waving cloth and a moving wave (and a still flag
// whose setting changes on every frame), each against a memcpy of the
// source's frame measured in the same run.
//
//   vs_memcpy   time per frame / memcpy of the source's width x height x 4 bytes
//   uploads     texture uploads per frame (a still flag: none)
//
// libobs runs with its OpenGL renderer, so this needs an X display
// (tools/bench-obs starts a private Xvfb).
#include <benchmark/benchmark.h>
#include <obs-nix-platform.h>
#include <obs.h>

#include <cstdio>
#include <string>

#include "adapters/obs/FlagCanvas.h"
#include "adapters/obs/FlagTexture.h"
#include "bench/RenderTiming.h"
#include "hostkit/LentThreads.h"

#include <X11/Xlib.h>

namespace {

constexpr int kW = 1920, kH = 1080;

struct Case {
  int width, height;
  bool wave;
  double speed;
  bool changeEachFrame;  // a setting changes on every frame: painted and uploaded each time
};

void BM_ObsSourceFrame(benchmark::State& state, Case c) {
  std::string failure;
  vokobs::FlagCanvas canvas([&](const std::string& reason) { failure = reason; });
  vokhostkit::FlagSession& session = canvas.Session();
  session.SetText(vokhostkit::kHostParamLibrary, VOK_SAMPLE_LIBRARY);
  session.SetText(vokhostkit::kHostParamFlag, "CHN");
  session.SetNumber(vokhostkit::kHostParamWave, c.wave ? 1 : 0);
  session.SetNumber(vokhostkit::kHostParamSpeed, c.speed);
  session.SetNumber(vokhostkit::kHostParamWidth, c.width);
  session.SetNumber(vokhostkit::kHostParamHeight, c.height);

  obs_enter_graphics();
  vokobs::FlagTexture texture;
  double seconds = 0;
  long frames = 0, uploads = 0;
  bool other = false;
  auto frame = [&] {
    seconds += 1.0 / 30;
    if (c.changeEachFrame) session.SetText(vokhostkit::kHostParamFlag, (other = !other) ? "JPN" : "CHN");
    if (canvas.Update(seconds)) {
      texture.Upload(canvas.Pixels(), canvas.Width(), canvas.Height(), canvas.Pitch(),
                     vokobs::TextureAlpha::Premultiplied);
      ++uploads;
    }
    ++frames;
  };
  frame();  // the first paint, which every case pays once
  uploads = frames = 0;
  for (auto _ : state) frame();
  const double perFrame = BestSeconds([&] { for (int i = 0; i < 10; ++i) frame(); }, 5) / 10;
  texture.Release();
  obs_leave_graphics();

  if (!failure.empty()) {
    state.SkipWithError(("the flag was not painted: " + failure).c_str());
    return;
  }
  state.counters["vs_memcpy"] = perFrame / MemcpySeconds(size_t(c.width) * size_t(c.height) * 4, 20);
  state.counters["uploads"] = double(uploads) / double(frames);
}

BENCHMARK_CAPTURE(BM_ObsSourceFrame, still, Case{kW, kH, false, 0, false})->Name("BM_ObsSourceFrame/1920x1080_still")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObsSourceFrame, waving, Case{kW, kH, true, 0, false})->Name("BM_ObsSourceFrame/1920x1080_waving")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObsSourceFrame, moving, Case{kW, kH, true, 1.0, false})->Name("BM_ObsSourceFrame/1920x1080_moving")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObsSourceFrame, still_changed, Case{kW, kH, false, 0, true})->Name("BM_ObsSourceFrame/1920x1080_still_setting_changed")->Unit(benchmark::kMillisecond);
// The size a flag is usually keyed in at, for comparison.
BENCHMARK_CAPTURE(BM_ObsSourceFrame, moving_small, Case{640, 400, true, 1.0, false})->Name("BM_ObsSourceFrame/640x400_moving")->Unit(benchmark::kMillisecond);

// libobs with a graphics device and no canvas output: the benchmark is the
// only one painting and uploading.
bool StartObs(Display* display) {
  obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
  obs_set_nix_platform_display(display);
  if (!obs_startup("en-US", nullptr, nullptr)) return false;
  obs_video_info ovi = {};
  ovi.graphics_module = "libobs-opengl";
  ovi.fps_num = 30;
  ovi.fps_den = 1;
  ovi.base_width = ovi.output_width = kW;
  ovi.base_height = ovi.output_height = kH;
  ovi.output_format = VIDEO_FORMAT_BGRA;
  ovi.colorspace = VIDEO_CS_SRGB;
  ovi.range = VIDEO_RANGE_FULL;
  ovi.gpu_conversion = true;
  ovi.scale_type = OBS_SCALE_BICUBIC;
  return obs_reset_video(&ovi) == OBS_VIDEO_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "vokflag_obs_bench: no X display (run it through tools/bench-obs)\n");
    return 1;
  }
  // Quiet: libobs logs every step of its start.
  base_set_log_handler([](int, const char*, va_list, void*) {}, nullptr);
  if (!StartObs(display)) {
    std::fprintf(stderr, "vokflag_obs_bench: libobs did not start with its OpenGL renderer\n");
    return 1;
  }
  {
    // Lent as the plug-in lends them from its load on.
    vokhostkit::LentThreads threads;
    benchmark::RunSpecifiedBenchmarks();
  }
  obs_shutdown();
  XCloseDisplay(display);
  return 0;
}
