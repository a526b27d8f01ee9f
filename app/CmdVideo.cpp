// vokflag video: paints draw's frames one instant after another and writes
// them as a clip with alpha (ClipWriter). The options for what is painted
// and where are draw's own, read by draw's code, so frame k of a clip is
// the frame vokflag draw paints with the same options and --time k/rate.
// A waving flag's cloth comes back to itself after one cycle of the wave,
// so a clip of whole cycles whose cycle is a whole number of frames loops
// with no jump: the frame after its last would be its first.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ClipWriter.h"
#include "app/Command.h"
#include "app/DrawFrame.h"
#include "app/DrawOptions.h"
#include "app/Options.h"

namespace {
const char* const kUsage =
    "  vokflag video (--picture FILE | --flag ID | --document FILE) (--duration SECONDS | --loops N) [OPTIONS] -o OUT\n"
    "                               paint a flag, flat or waving, into a clip with alpha that loops\n"
    "\n"
    "  Every option of vokflag draw for what is painted and where (--picture, --flag, --document, --index, "
    "--library, --map, --speed, --frame, --rect, --clip, --fit, --par, --mix, --background, --source-mode) means here "
    "what it means there; the background is transparent unless --background says otherwise. Frame k is what "
    "vokflag draw paints with --time k/rate. A progress bar runs on standard error when it is a terminal, "
    "unless -q.\n"
    "\n"
    "  options:\n"
    "  --duration SECONDS           the clip's length, rounded to whole frames\n"
    "  --loops N                    the clip's length in whole cycles of the wave (--map wave\n"
    "                               with --speed): it loops with no jump\n"
    "  --rate FPS                   frames a second, a number or a fraction (30000/1001); a waving\n"
    "                               flag's cycle must be a whole number of frames (default 25)\n"
    "  --codec NAME                 qtrle, prores (ProRes 4444), vp9, ffv1, png or rawvideo\n"
    "                               (default by the output's extension)\n"
    "  -o, --output OUT             the clip to write: .mov QuickTime Animation (lossless RGBA),\n"
    "                               .webm VP9 with alpha, .mkv FFV1 (lossless), .nut, a name with\n"
    "                               %d a sequence of PNG files numbered from 1, \"-\" NUT on\n"
    "                               standard output (raw BGRA frames); required\n"
    "\n"
    "  examples:\n"
    "  vokflag video --flag CHN --map wave --speed 0.5 --loops 2 -o chn.mov\n"
    "  vokflag video --picture logo.png --rect 40,40,360,240 --duration 10 -o logo.webm\n"
    "  vokflag video --flag CHN --map wave --speed 1 --loops 1 --frame 360x240 -o - | ffmpeg -i in.mp4 -i - "
    "-filter_complex '[1]loop=-1:25[f];[0][f]overlay=1500:60:shortest=1' out.mp4";

void DeclareVideoOptions(VokOptions& options) {
  options.Value("--duration").Value("--loops").Value("--rate").Value("--codec");
}
const DrawOptionsCaller kCaller{"video", kUsage, &DeclareVideoOptions};

int Usage(const std::string& why) { return VokUsageError(kUsage, "video: " + why); }
int Failed(const std::string& why) { return VokFailure("video: " + why); }

// A rate as a fraction num/den of whole numbers: "25", "30000/1001", or a
// decimal ("29.97" is 2997/100).
bool ParseRate(const std::string& s, int& num, int& den) {
  const size_t slash = s.find('/');
  if (slash != std::string::npos) {
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + slash) return false;
    const long d = std::strtol(s.c_str() + slash + 1, &end, 10);
    if (*end || slash + 1 == s.size() || n <= 0 || d <= 0 || n > 1000000 || d > 1000000) return false;
    num = int(n), den = int(d);
    return true;
  }
  const auto v = VokParseNumber(s);
  if (!v || *v <= 0 || *v > 1000) return false;
  // Decimals to a thousandth of a frame a second.
  den = 1000, num = int(std::llround(*v * 1000));
  for (int f : {2, 5})
    while (num % f == 0 && den % f == 0) num /= f, den /= f;
  return num > 0;
}

std::string Decimal(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// Set by SIGINT, SIGTERM, SIGHUP: the run stops at the next frame and
// removes what it wrote.
// Atomic rather than volatile: the signal may land on the encoder's thread
// while the painting thread reads it.
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
extern "C" void OnStopSignal(int signal) { g_stopSignal.store(signal); }

// The painted frames waiting for the encoder, and the empty ones waiting
// for the painter: the main thread paints frame k+1 while the encoder's
// thread encodes frame k.
class FrameQueue {
public:
  FrameQueue(size_t frames, size_t bytes) {
    for (size_t i = 0; i < frames; ++i) m_free.emplace_back(bytes);
  }
  // An empty frame to paint, or an empty vector when the encoder failed.
  std::vector<uint8_t> TakeFree() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_free.empty() || m_failed; });
    if (m_failed) return {};
    std::vector<uint8_t> frame = std::move(m_free.front());
    m_free.pop_front();
    return frame;
  }
  void PutPainted(std::vector<uint8_t> frame) {
    std::lock_guard lock(m_mutex);
    m_painted.push_back(std::move(frame));
    m_changed.notify_all();
  }
  // The next painted frame; false when the painter is done and none is left.
  bool TakePainted(std::vector<uint8_t>& frame) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_painted.empty() || m_done; });
    if (m_painted.empty()) return false;
    frame = std::move(m_painted.front());
    m_painted.pop_front();
    return true;
  }
  void PutFree(std::vector<uint8_t> frame) {
    std::lock_guard lock(m_mutex);
    m_free.push_back(std::move(frame));
    m_changed.notify_all();
  }
  void PainterDone() {
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
  }
  void EncoderFailed() {
    std::lock_guard lock(m_mutex);
    m_failed = true;
    m_changed.notify_all();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::vector<uint8_t>> m_free, m_painted;
  bool m_done = false, m_failed = false;
};

// "vokflag: video: [#####.....]  45%  frame 45/100" on one line of a
// terminal, drawn again as the frames go.
class ProgressBar {
public:
  explicit ProgressBar(long long total) : m_total(total), m_shown(!VokQuiet() && isatty(STDERR_FILENO)) {}
  void Frame(long long done) {
    if (!m_shown) return;
    const int percent = int(done * 100 / m_total);
    if (percent == m_percent && done != m_total) return;
    m_percent = percent;
    const int width = 30, filled = int(done * width / m_total);
    std::fprintf(stderr, "\rvokflag: video: [%s%s] %3d%%  frame %lld/%lld", std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(width - filled), '.').c_str(), percent, done, m_total);
    std::fflush(stderr);
  }
  // Ends the bar's line, so that what follows starts on a line of its own.
  void End() {
    if (m_shown && m_percent >= 0) std::fputc('\n', stderr);
    m_percent = -1;
  }

private:
  long long m_total;
  bool m_shown;
  int m_percent = -1;
};

int RunVideo(const std::vector<std::string>& args) {
  DrawRequest r;
  VokOptions opts;
  const int status = ReadDrawOptions(args, r, &kCaller, &opts);
  if (status >= 0) return status;
  if (opts.Has("--time")) return Usage("--time is each frame's own: frame k is painted at k/rate");
  if (r.none) return Usage("--none paints no flag: give --picture, --flag or --document");
  // A clip is transparent where no flag is, unless asked otherwise: draw's
  // default background is already 00000000.
  const std::optional<std::string> output = opts.Get("--output");
  if (!output || output->empty()) return Usage("an output file is needed (-o OUT.mov)");
  ClipFormat format;
  std::string error;
  if (!ChooseClipFormat(*output, opts.Get("--codec"), format, error)) return Usage(error);
  if (*output == "-" && isatty(STDOUT_FILENO))
    return Failed("a clip is not written to a terminal; redirect standard output or give -o FILE");

  int rateNum = 25, rateDen = 1;
  if (auto rate = opts.Get("--rate"))
    if (!ParseRate(*rate, rateNum, rateDen))
      return Usage("--rate needs frames a second above 0, at most 1000: a number or a fraction such as 30000/1001");
  const double rate = double(rateNum) / rateDen;
  if (opts.Has("--duration") == opts.Has("--loops")) return Usage("give one of --duration and --loops");

  // The wave's cycle in frames, when the flag waves: its phase is
  // seconds x speed cycles, and only the fraction of a cycle counts.
  const bool waving = r.speed != 0 && (r.map == 1 || r.document);
  long long cycleFrames = 0;
  if (waving) {
    const double frames = rate / std::fabs(r.speed);
    const double whole = std::round(frames);
    if (whole < 1 || std::fabs(frames - whole) > 1e-9 * frames) {
      const double nearest = rate / std::max(1.0, whole);
      return Usage("at " + Decimal(rate) + " frames a second a cycle of the wave at --speed " + Decimal(r.speed) +
                   " is " + Decimal(frames) + " frames, not a whole number, so the clip could not loop; the nearest " +
                   "speed that gives whole frames is " + Decimal(std::copysign(nearest, r.speed)));
    }
    cycleFrames = (long long)whole;
  }
  long long frames = 0;
  if (auto loops = opts.Get("--loops")) {
    if (!waving) return Usage("--loops counts cycles of a waving flag: give --map wave and --speed, or --duration");
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(loops->c_str(), &end, 10);
    if (errno || *end || end == loops->c_str() || n < 1 || n > 100000) return Usage("--loops needs a whole number from 1");
    frames = n * cycleFrames;
    if (frames > 10000000) return Usage("--loops " + *loops + " makes too long a clip");
  } else {
    const auto seconds = VokParseNumber(*opts.Get("--duration"));
    if (!seconds || *seconds <= 0) return Usage("--duration needs a number of seconds above 0");
    frames = std::llround(*seconds * rate);
    if (frames < 1) return Usage("--duration " + *opts.Get("--duration") + " is less than one frame");
    if (frames > 10000000) return Usage("--duration is too long");
    if (waving && frames % cycleFrames != 0)
      VokWarning("video: " + std::to_string(frames) + " frames are not whole cycles of the wave (" +
                 std::to_string(cycleFrames) + " frames each): the clip jumps where it loops; --loops makes one that does not");
  }

  DrawFrames painter;
  if (!painter.Open(r, error)) return Failed(error);
  // From before the temporary file is made until the clip is whole, a stop
  // signal is taken, so that nothing is left behind whenever it comes.
  struct StopSignals {
    const int signals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous[3];
    StopSignals() {
      struct sigaction action {};
      action.sa_handler = OnStopSignal;
      sigemptyset(&action.sa_mask);
      for (int i = 0; i < 3; ++i) sigaction(signals[i], &action, &previous[i]);
    }
    ~StopSignals() {
      for (int i = 0; i < 3; ++i) sigaction(signals[i], &previous[i], nullptr);
    }
  } stopSignals;
  ClipWriter writer;
  writer.SetPixelAspect(r.pixelAspect);
  if (!writer.Open(*output, format, int(r.frame.cx), int(r.frame.cy), rateNum, rateDen, error)) return Failed(error);

  const size_t bytes = size_t(r.frame.cx) * size_t(r.frame.cy) * 4;
  FrameQueue queue(3, bytes);
  std::string encodeError;
  std::atomic<long long> encoded{0};
  std::thread encoder([&] {
    std::vector<uint8_t> frame;
    while (queue.TakePainted(frame)) {
      if (!writer.Write(frame.data(), encodeError)) {
        queue.EncoderFailed();
        return;
      }
      ++encoded;
      queue.PutFree(std::move(frame));
    }
  });

  ProgressBar progress(frames);
  bool painted = true;
  for (long long k = 0; k < frames && !g_stopSignal.load(); ++k) {
    std::vector<uint8_t> frame = queue.TakeFree();
    if (frame.empty()) break;  // the encoder failed
    // The instant of frame k, as vokflag draw --time k/rate takes it.
    const double seconds = double(k) * rateDen / rateNum;
    if (!painter.PaintAt(seconds, frame.data(), error)) {
      painted = false;
      break;
    }
    queue.PutPainted(std::move(frame));
    progress.Frame(encoded.load());
  }
  queue.PainterDone();
  encoder.join();
  progress.Frame(encoded.load());
  progress.End();
  const int stopped = g_stopSignal.load();
  if (stopped) {
    writer.Abort();
    std::fprintf(stderr, "vokflag: video: stopped; nothing was written\n");
    return 128 + stopped;
  }
  if (!painted) return Failed(error);
  if (!encodeError.empty()) return Failed(encodeError);
  // A stop that comes while the clip is finished lets it finish: it is
  // whole then, or removed by the failure.
  if (!writer.Finish(error)) return Failed(error);
  return kExitOk;
}

VokCommandRegistration registration({"video", kUsage, &RunVideo});
}  // namespace
