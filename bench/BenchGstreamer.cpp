// The GStreamer overlay against GStreamer's own picture overlay: 1080p
// frames with a 640x400 flag from the same PNG at the same place, through
// vokflagoverlay (still, and waving at one cycle a second: a new wave every
// frame) and through gdkpixbufoverlay's still picture, in one run. Each
// pipeline's time over the same pipeline without an overlay is what the
// overlay costs; the ratio vs_gdkpixbufoverlay is ours over
// gdkpixbufoverlay's still picture on frames of the same format. Goals: on
// BGRA at most 0.2 still and 0.5 moving; on the YUV formats broadcast
// chains carry (I420, NV12, UYVY, v210), painted in place, at most 0.5
// still and 1.0 moving. gdkpixbufoverlay does not take v210, so v210 is
// held to it on UYVY, the 8-bit frames of the same 4:2:2 chains.
// ms_per_frame is ours per frame, for reading only. A format the overlay
// does not take fails the case and says so.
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

// 1080p frames of one colour in `format`, at 25 a second.
std::string Source(const std::string& format) {
  return "videotestsrc num-buffers=" + std::to_string(kFrames) +
         " pattern=solid-color foreground-color=0xff336699 ! video/x-raw,format=" + format +
         ",width=1920,height=1080,framerate=25/1";
}

// Runs a pipeline description to its end; throws with GStreamer's own
// message (a format not negotiated, say) when it fails.
void RunPipeline(const std::string& description) {
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (!pipeline) throw std::runtime_error(error ? error->message : description);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message =
      gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  std::string why = message ? "" : "no end of stream";
  if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* failure = nullptr;
    gchar* detail = nullptr;
    gst_message_parse_error(message, &failure, &detail);
    why = std::string(failure ? failure->message : "error") + (detail ? std::string(" (") + detail + ")" : "");
    if (failure) g_error_free(failure);
    g_free(detail);
  }
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  if (!why.empty()) throw std::runtime_error(why);
}

double PipelineSeconds(const std::string& format, const std::string& middle) {
  const std::string description = Source(format) + (middle.empty() ? "" : " ! " + middle) + " ! fakesink sync=false";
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

// Whether vokflagoverlay's sink takes 1080p frames of `format` at all, so
// that a format it does not take fails the case by name rather than as a
// pipeline that stopped.
bool OverlayTakes(const std::string& format) {
  GstElementFactory* factory = gst_element_factory_find("vokflagoverlay");
  if (!factory) return false;
  GstCaps* frames = gst_caps_from_string(("video/x-raw,format=" + format + ",width=1920,height=1080").c_str());
  const bool takes = gst_element_factory_can_sink_any_caps(factory, frames);
  gst_caps_unref(frames);
  gst_object_unref(factory);
  return takes;
}

// The frames gdkpixbufoverlay is measured on beside ours of `format`.
std::string PeerFormat(const std::string& format) { return format == "v210" ? "UYVY" : format; }

void BM_GstOverlay(benchmark::State& state, const std::string& format, bool moving) {
  const std::string& picture = Picture();
  removePicture.path = picture;
  const std::string ours = "vokflagoverlay picture=" + picture + " x=96 y=54 width=640 height=400 fit=stretch" +
                           (moving ? " wave=true speed=1" : "");
  const std::string theirs =
      "gdkpixbufoverlay location=" + picture + " offset-x=96 offset-y=54 overlay-width=640 overlay-height=400";
  const std::string peerFormat = PeerFormat(format);
  if (peerFormat != format) state.SetLabel("gdkpixbufoverlay on " + peerFormat);
  double plain = 0, ourTime = 0, peerPlain = 0, theirTime = 0;
  if (!OverlayTakes(format)) {
    state.SkipWithError(("vokflagoverlay does not take " + format + " frames: its sink pad's formats leave it out").c_str());
    return;
  }
  for (auto _ : state) {
    std::string running = "vokflagoverlay on " + format + " frames";
    try {
      ourTime = PipelineSeconds(format, ours);
      running = "the plain pipeline and gdkpixbufoverlay on " + peerFormat + " frames";
      plain = PipelineSeconds(format, "");
      peerPlain = peerFormat == format ? plain : PipelineSeconds(peerFormat, "");
      theirTime = PipelineSeconds(peerFormat, theirs);
    } catch (const std::exception& e) {
      state.SkipWithError((running + " failed: " + e.what()).c_str());
      break;
    }
    state.SetIterationTime(ourTime);
  }
  if (state.error_occurred()) return;
  const double ourCost = std::max(ourTime - plain, 0.0), theirCost = std::max(theirTime - peerPlain, 1e-9);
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

BENCHMARK_CAPTURE(BM_GstOverlay, 1920x1080_640x400_still, "BGRA", false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GstOverlay, 1920x1080_640x400_moving, "BGRA", true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The YUV formats, painted in place with no conversion around the overlay.
BENCHMARK_CAPTURE(BM_GstOverlay, I420_1920x1080_640x400_still, "I420", false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GstOverlay, I420_1920x1080_640x400_moving, "I420", true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GstOverlay, NV12_1920x1080_640x400_still, "NV12", false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GstOverlay, NV12_1920x1080_640x400_moving, "NV12", true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GstOverlay, UYVY_1920x1080_640x400_still, "UYVY", false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GstOverlay, UYVY_1920x1080_640x400_moving, "UYVY", true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GstOverlay, v210_1920x1080_640x400_still, "v210", false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GstOverlay, v210_1920x1080_640x400_moving, "v210", true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GstOverlayFullFrameMoving)->Name("BM_GstOverlay/1920x1080_full_frame_moving")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
