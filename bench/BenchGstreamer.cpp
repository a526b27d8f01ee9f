// The GStreamer overlay against GStreamer's own picture overlay: 1080p BGRA
// frames with a 640x400 flag from the same PNG at the same place, through
// vokflagoverlay (still, and waving at one cycle a second: a new wave every
// frame) and through gdkpixbufoverlay, in one run. Each pipeline's time over
// the same pipeline without an overlay is what the overlay costs; the ratio
// vs_gdkpixbufoverlay is ours over gdkpixbufoverlay's (goals: at most 0.2
// still, 0.5 moving). ms_per_frame is ours per frame, for reading only.
//
// Then a full-frame moving flag at 1920x1080 and 60 frames a second, the
// case tools/bench-frei0r runs through ffmpeg's frei0r filter: the same
// ffmpeg pipelines run here too, so that vs_frei0r_ffmpeg (our time per
// frame beyond the plain pipeline over the frei0r filter's beyond -vf null)
// compares the two hosts in one run (goal: at most 1.2).
#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <sys/wait.h>

#include "bench/RenderTiming.h"

namespace {

constexpr int kFrames = 200;
const std::string kSource = "videotestsrc num-buffers=" + std::to_string(kFrames) +
                            " pattern=solid-color foreground-color=0xff336699 ! "
                            "video/x-raw,format=BGRA,width=1920,height=1080,framerate=25/1";

// Runs a pipeline description to its end; throws when it fails.
void RunPipeline(const std::string& description) {
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (!pipeline) throw std::runtime_error(error ? error->message : description);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message =
      gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  bool failed = !message || GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  if (failed) throw std::runtime_error("pipeline failed: " + description);
}

double PipelineSeconds(const std::string& middle) {
  const std::string description = kSource + (middle.empty() ? "" : " ! " + middle) + " ! fakesink sync=false";
  RunPipeline(description);  // warm: pictures decoded, plug-ins loaded
  return BestSeconds([&] { RunPipeline(description); }, 7);
}

// The test picture, 1280x800 so that both overlays really scale it.
const std::string& Picture() {
  static const std::string path = [] {
    setenv("GST_PLUGIN_PATH", VOK_GST_PLUGIN_DIR, 1);
    gst_init(nullptr, nullptr);
    gchar* folder = g_dir_make_tmp("vokflag-gst-bench-XXXXXX", nullptr);
    if (!folder) throw std::runtime_error("no temporary folder");
    std::string file = std::string(folder) + "/flag.png";
    g_free(folder);
    RunPipeline("videotestsrc num-buffers=1 pattern=smpte ! video/x-raw,format=RGBA,width=1280,height=800 ! "
                "pngenc ! filesink location=" + file);
    return file;
  }();
  return path;
}

// The picture and its folder go when the benchmark ends.
struct RemovePicture {
  std::string path;
  ~RemovePicture() {
    if (path.empty()) return;
    std::remove(path.c_str());
    std::remove(path.substr(0, path.rfind('/')).c_str());
  }
} removePicture;

void BM_GstOverlay(benchmark::State& state, bool moving) {
  const std::string& picture = Picture();
  removePicture.path = picture;
  const std::string ours = "vokflagoverlay picture=" + picture + " x=96 y=54 width=640 height=400 fit=stretch" +
                           (moving ? " wave=true speed=1" : "");
  const std::string theirs =
      "gdkpixbufoverlay location=" + picture + " offset-x=96 offset-y=54 overlay-width=640 overlay-height=400";
  double plain = 0, ourTime = 0, theirTime = 0;
  for (auto _ : state) {
    plain = PipelineSeconds("");
    ourTime = PipelineSeconds(ours);
    theirTime = PipelineSeconds(theirs);
    state.SetIterationTime(ourTime);
  }
  const double ourCost = std::max(ourTime - plain, 0.0), theirCost = std::max(theirTime - plain, 1e-9);
  state.counters["vs_gdkpixbufoverlay"] = ourCost / theirCost;
  state.counters["ms_per_frame"] = 1000.0 * ourCost / kFrames;
  state.counters["gdkpixbufoverlay_ms_per_frame"] = 1000.0 * theirCost / kFrames;
}

constexpr int kFullFrames = 120;

// Runs a shell command line to its end; throws when it fails.
void RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("failed: " + command);
}

double CommandSeconds(const std::string& command) {
  RunCommand(command);  // warm
  return BestSeconds([&] { RunCommand(command); }, 5);
}

void BM_GstOverlayFullFrameMoving(benchmark::State& state) {
  const std::string& picture = Picture();
  removePicture.path = picture;
  const std::string frames = std::to_string(kFullFrames);
  const std::string source = "videotestsrc num-buffers=" + frames +
                             " pattern=solid-color foreground-color=0xff336699 ! "
                             "video/x-raw,format=BGRA,width=1920,height=1080,framerate=60/1";
  auto gst = [&](const std::string& middle) {
    const std::string description = source + (middle.empty() ? "" : " ! " + middle) + " ! fakesink sync=false";
    RunPipeline(description);
    return BestSeconds([&] { RunPipeline(description); }, 5);
  };
  // tools/bench-frei0r's full-frame pipelines, word for word.
  const std::string ffmpeg = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=0x336699:s=1920x1080:r=60,format=bgra ";
  const std::string ffNull = ffmpeg + "-vf null -frames:v " + frames + " -f null -";
  const std::string ffMoving = "FREI0R_PATH=" VOK_FREI0R_PLUGIN_DIR " " + ffmpeg +
                               "-vf 'frei0r=filter_name=vokflag:filter_params=CHN|y|0|0|1|1|over|" + picture +
                               "||1|stretch' -frames:v " + frames + " -f null -";
  double plain = 0, ours = 0, null = 0, frei0r = 0;
  for (auto _ : state) {
    plain = gst("");
    ours = gst("vokflagoverlay picture=" + picture + " wave=true speed=1 fit=stretch");
    null = CommandSeconds(ffNull);
    frei0r = CommandSeconds(ffMoving);
    state.SetIterationTime(ours);
  }
  const double ourCost = std::max(ours - plain, 0.0), theirCost = std::max(frei0r - null, 1e-9);
  state.counters["vs_frei0r_ffmpeg"] = ourCost / theirCost;
  state.counters["ms_per_frame"] = 1000.0 * ourCost / kFullFrames;
  state.counters["frei0r_ffmpeg_ms_per_frame"] = 1000.0 * theirCost / kFullFrames;
}

BENCHMARK_CAPTURE(BM_GstOverlay, 1920x1080_640x400_still, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GstOverlay, 1920x1080_640x400_moving, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GstOverlayFullFrameMoving)->Name("BM_GstOverlay/1920x1080_full_frame_moving")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
