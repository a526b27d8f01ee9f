/*
 * Runs libobs without a screen inside a test program, puts sources on its output and hands the
 * resulting frames and log lines to the tests. A gtest environment, registered while the program's
 * globals are initialised, starts Xvfb, then libobs, then the plug-in before the first test, and
 * ObsStarted only reports how that went. Frames and log lines come in through callbacks on
 * libobs's side and are read by the test's thread, so each store has its own lock. A canvas size
 * must be settled before a FrameTap is made, because the tap reads it once.
 */
#include "tests/obs/ObsHarness.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <obs-nix-platform.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers
// above.
#include <X11/Xlib.h>

namespace obstest {

namespace {

std::mutex g_logLock;
std::vector<LogLine> g_log;
// The test's own stderr, apart from descriptor 2, which a test may point
// elsewhere to see what else writes there.
FILE* g_testOutput = stderr;

// libobs numbers graver levels lower, so "at most LOG_WARNING" takes in errors too. A message
// longer than 4095 characters is cut to fit the buffer. Formatting happens before the lock is
// taken, which then covers only the shared list.
void KeepLog(int level, const char* format, va_list args, void*) {
  char line[4096];
  vsnprintf(line, sizeof line, format, args);
  // Warnings and errors also go to the test's output, for a failure's reader.
  if (level <= LOG_WARNING) std::fprintf(g_testOutput, "obs: %s\n", line);
  std::lock_guard<std::mutex> guard(g_logLock);
  g_log.push_back({level, line});
}

// Xvfb, libobs and our plug-in, for the life of the test program.
class ObsEnvironment : public testing::Environment {
public:
  void SetUp() override { m_started = Start(); }
  // Undoes the start backwards: libobs draws through the display connection, and that connection
  // needs the server. Each step checks its own member, so a start that stopped halfway is undone
  // only as far as it got. waitpid collects the ended child.
  void TearDown() override {
    if (m_obs) obs_shutdown();
    if (m_display) XCloseDisplay(m_display);
    if (m_server > 0) {
      kill(m_server, SIGTERM);
      waitpid(m_server, nullptr, 0);
    }
  }
  bool Started(std::string& why) const {
    why = m_why;
    return m_started;
  }

private:
  // Runs Xvfb as a child that inherits the pipe's write end and reports its display number there.
  // Reading "99" and a newline gives the display name ":99".
  bool StartServer() {
    int fds[2];
    if (pipe(fds) != 0) return Fail("no pipe for Xvfb");
    m_server = fork();
    if (m_server == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      // Reached only when execlp fails. _exit skips the exit handlers and stream flushing that the
      // child copied from the test program.
      _exit(127);
    }
    // The parent must close its copy of the write end, or the read below would never see the end
    // of the pipe when Xvfb fails to start.
    close(fds[1]);
    // Xvfb picks a free display and writes its number when it is ready.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return Fail("Xvfb did not start (is it installed? tools/packages.txt)");
    const std::string name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    m_display = XOpenDisplay(name.c_str());
    return m_display ? true : Fail("cannot open the display of Xvfb");
  }

  bool Start() {
    if (!StartServer()) return false;
#ifdef VOK_SANITIZE_BUILD
    // libobs unloads its OpenGL renderer at shutdown, and the renderer's
    // driver goes with it; what they keep for the life of the process would
    // then be counted as leaked at exit. Held mapped, it is not.
    for (const char* library : {"libobs-opengl.so", VOK_OBS_DRI_DIR "/swrast_dri.so"})
      dlopen(library, RTLD_NOW | RTLD_NODELETE);
#endif
    // Duplicated here, before any test can redirect descriptor 2. The stream is unbuffered, so a
    // line is out even if the program then crashes.
    if (const int fd = dup(STDERR_FILENO); fd >= 0)
      if (FILE* out = fdopen(fd, "w")) {
        setvbuf(out, nullptr, _IONBF, 0);
        g_testOutput = out;
      }
    // Installed before obs_startup so that the messages of the start itself are kept as well.
    base_set_log_handler(KeepLog, nullptr);
    // libobs has no surfaceless mode: its OpenGL renderer needs an X display.
    obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
    obs_set_nix_platform_display(m_display);
    if (!obs_startup("en-US", nullptr, nullptr)) return Fail("obs_startup failed");
    // Set as soon as startup succeeds, so that TearDown shuts libobs down even if a later step
    // fails.
    m_obs = true;
    if (!ResetCanvas(640, 400, 30)) return Fail("obs_reset_video failed (libobs-opengl and /usr/share/obs/libobs?)");
    // Only our plug-in: loading all modules would also load the frontend's
    // tools, which abort without a Qt application.
    obs_module_t* module = nullptr;
    const int opened = obs_open_module(&module, VOK_OBS_PLUGIN_FILE, VOK_OBS_PLUGIN_DATA);
    if (opened != MODULE_SUCCESS) return Fail("obs_open_module failed with " + std::to_string(opened));
    if (!obs_init_module(module)) return Fail("obs_init_module failed for our plug-in");
    return true;
  }

  bool Fail(const std::string& why) {
    m_why = why;
    return false;
  }

  pid_t m_server = -1;
  Display* m_display = nullptr;
  bool m_obs = false;
  bool m_started = false;
  std::string m_why;
};

// gtest takes ownership and deletes the environment itself, so nothing here may delete it. The
// pointer is kept for ObsStarted.
ObsEnvironment* const g_environment =
    static_cast<ObsEnvironment*>(testing::AddGlobalTestEnvironment(new ObsEnvironment));

}  // namespace

bool ObsStarted(std::string& why) { return g_environment->Started(why); }

// The base and output sizes are equal, so nothing is rescaled and a canvas pixel is an output
// pixel. BGRA in full range spares the colours a trip through YUV, which exact comparisons rely
// on.
bool ResetCanvas(int width, int height, int fps) {
  obs_video_info ovi = {};
  ovi.graphics_module = "libobs-opengl";
  ovi.fps_num = uint32_t(fps);
  ovi.fps_den = 1;
  ovi.base_width = ovi.output_width = uint32_t(width);
  ovi.base_height = ovi.output_height = uint32_t(height);
  ovi.output_format = VIDEO_FORMAT_BGRA;
  ovi.colorspace = VIDEO_CS_SRGB;
  ovi.range = VIDEO_RANGE_FULL;
  ovi.adapter = 0;
  ovi.gpu_conversion = true;
  ovi.scale_type = OBS_SCALE_BICUBIC;
  return obs_reset_video(&ovi) == OBS_VIDEO_SUCCESS;
}

bool LoadSystemPlugin(const char* name) {
  const std::string file = std::string(VOK_OBS_SYSTEM_PLUGIN_DIR) + "/" + name + ".so";
  const std::string data = std::string(VOK_OBS_SYSTEM_DATA_DIR) + "/" + name;
  obs_module_t* module = nullptr;
  return obs_open_module(&module, file.c_str(), data.c_str()) == MODULE_SUCCESS && obs_init_module(module);
}

// A source that cannot be created leaves Source() null for the test to check; the scene then goes
// on air empty.
OnAir::OnAir(const char* sourceId, obs_data_t* settings) {
  m_source = obs_source_create(sourceId, "flag under test", settings, nullptr);
  m_scene = obs_scene_create("scene under test");
  if (m_source && m_scene) m_item = obs_scene_add(m_scene, m_source);
  obs_set_output_source(0, obs_scene_get_source(m_scene));
}

// Only the two references made by the constructor are released; the item belongs to its scene.
OnAir::~OnAir() {
  obs_set_output_source(0, nullptr);
  obs_scene_release(m_scene);
  obs_source_release(m_source);
}

void OnAir::Place(float x, float y, float width, float height) {
  vec2 pos = {{{x, y}}}, bounds = {{{width, height}}};
  obs_sceneitem_set_pos(m_item, &pos);
  obs_sceneitem_set_bounds_type(m_item, OBS_BOUNDS_STRETCH);
  obs_sceneitem_set_bounds(m_item, &bounds);
}

// The callback is registered last, since a frame may arrive at once and OnFrame needs the size.
FrameTap::FrameTap(size_t keep) : m_keep(keep) {
  obs_video_info ovi;
  obs_get_video_info(&ovi);
  m_width = int(ovi.output_width);
  m_height = int(ovi.output_height);
  obs_add_raw_video_callback(nullptr, OnFrame, this);
}

FrameTap::~FrameTap() { obs_remove_raw_video_callback(OnFrame, this); }

// Once m_keep frames are held, a frame is counted without being copied. The lock is dropped while
// copying, so that a waiting test is not held up by it.
void FrameTap::OnFrame(void* param, video_data* frame) {
  FrameTap* self = static_cast<FrameTap*>(param);
  {
    std::lock_guard<std::mutex> guard(self->m_lock);
    if (self->m_frames.size() >= self->m_keep) {
      ++self->m_seen;
      self->m_arrived.notify_all();
      return;
    }
  }
  Frame copy;
  copy.timestamp = frame->timestamp;
  copy.image.width = self->m_width;
  copy.image.height = self->m_height;
  copy.image.pixels.resize(size_t(self->m_width) * size_t(self->m_height));
  // Copied row by row because OBS may pad its rows: 640 pixels take 2560 bytes, but linesize can
  // be larger.
  for (int y = 0; y < self->m_height; ++y)
    std::memcpy(&copy.image.pixels[size_t(y) * size_t(self->m_width)], frame->data[0] + size_t(y) * frame->linesize[0],
                size_t(self->m_width) * 4);
  std::lock_guard<std::mutex> guard(self->m_lock);
  self->m_frames.push_back(std::move(copy));
  ++self->m_seen;
  self->m_arrived.notify_all();
}

// The target counts from the moment of the call: with 12 frames seen, asking for 3 waits for the
// 15th. Frames that are not kept count too.
bool FrameTap::WaitMore(size_t count, double seconds) {
  std::unique_lock<std::mutex> guard(m_lock);
  const size_t target = m_seen + count;
  return m_arrived.wait_for(guard, std::chrono::duration<double>(seconds), [&] { return m_seen >= target; });
}

std::vector<Frame> FrameTap::Frames() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_frames;
}

// When the tap is full this stays at the last frame kept, not the newest one, until Clear makes
// room.
bool FrameTap::Last(Frame& frame) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_frames.empty()) return false;
  frame = m_frames.back();
  return true;
}

// m_seen is left alone, because WaitMore measures its target against it.
void FrameTap::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_frames.clear();
}

// Returns a copy, so callers can go through it while libobs keeps logging.
std::vector<LogLine> LogEntries() {
  std::lock_guard<std::mutex> guard(g_logLock);
  return g_log;
}

std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  for (const LogLine& line : LogEntries()) lines.push_back(line.text);
  return lines;
}

std::vector<std::string> PluginLogLines() {
  std::vector<std::string> lines;
  for (const std::string& line : LogLines())
    if (line.rfind("[vokflag-obs]", 0) == 0) lines.push_back(line);
  return lines;
}

}  // namespace obstest
