// libobs for the tests, headless: started once per test program on a private
// Xvfb with the OpenGL renderer (Mesa's software one on machines without a
// GPU), with only our plug-in (and, when asked, OBS's own image source)
// loaded, its canvas read back frame by frame and its log kept.
#pragma once

#include <obs.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/PngFile.h"

namespace obstest {

// True once libobs runs with our plug-in loaded; otherwise `why` says what
// failed. Starts everything on the first call.
bool ObsStarted(std::string& why);

// A new canvas of that size and rate; false when OBS refuses it (no frame
// tap may be open).
bool ResetCanvas(int width, int height, int fps);

// Opens and initialises another of OBS's own plug-ins by its name
// ("image-source"); false when it cannot be loaded.
bool LoadSystemPlugin(const char* name);

// A source put on the output alone in a scene of its own, at the canvas's
// top left; released with everything it holds at the end of the scope.
class OnAir {
public:
  OnAir(const char* sourceId, obs_data_t* settings);
  ~OnAir();
  OnAir(const OnAir&) = delete;
  OnAir& operator=(const OnAir&) = delete;

  obs_source_t* Source() const { return m_source; }
  obs_sceneitem_t* Item() const { return m_item; }
  // Moves the item and stretches it to a box of the canvas.
  void Place(float x, float y, float width, float height);

private:
  obs_source_t* m_source = nullptr;
  obs_scene_t* m_scene = nullptr;
  obs_sceneitem_t* m_item = nullptr;
};

struct Frame {
  uint64_t timestamp = 0;  // OBS's frame time, in nanoseconds
  BgraImage image;
};

// The canvas's frames as OBS outputs them (BGRA), from when it is made: the
// first `keep` are kept, the others only counted.
class FrameTap {
public:
  explicit FrameTap(size_t keep = 150);
  ~FrameTap();
  FrameTap(const FrameTap&) = delete;
  FrameTap& operator=(const FrameTap&) = delete;

  // Waits until `count` more frames than now have arrived; false when they
  // do not come within `seconds` (OBS stalled).
  bool WaitMore(size_t count, double seconds = 20);
  // The frames so far.
  std::vector<Frame> Frames();
  // The latest frame kept; false before the first.
  bool Last(Frame& frame);
  // Forgets them (a setting was changed).
  void Clear();

private:
  static void OnFrame(void* param, video_data* frame);

  std::mutex m_lock;
  std::condition_variable m_arrived;
  std::vector<Frame> m_frames;
  size_t m_seen = 0;
  size_t m_keep;
  int m_width = 0, m_height = 0;
};

// The lines libobs logs, from when the process started, with their levels
// (LOG_ERROR, LOG_WARNING, LOG_INFO, LOG_DEBUG).
struct LogLine {
  int level;
  std::string text;
};
std::vector<LogLine> LogEntries();
std::vector<std::string> LogLines();

// The lines of our plug-in among them.
std::vector<std::string> PluginLogLines();

}  // namespace obstest
