// The source's own picture on the CPU: a top-down BGRA frame of the
// source's size that the host kit paints the flag into. It knows nothing of
// OBS, so the benchmarks and tests drive it as the source does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostkit/FlagHost.h"

namespace vokobs {

// What the source shows: the flag's settings and the source's size.
struct CanvasConfig {
  vokhostkit::FlagSettings flag;
  int width = 640, height = 400;
  bool operator==(const CanvasConfig&) const = default;
};

class FlagCanvas {
public:
  // `report` is called with the host kit's reason when the flag cannot be
  // painted, once per reason until the settings change.
  explicit FlagCanvas(std::function<void(const std::string&)> report);

  // Brings the frame up to date for `seconds` on the source's clock. A still
  // flag whose settings and picture file are unchanged is left as it is;
  // anything else is painted afresh onto transparent black (left transparent
  // when it cannot be painted). A flag that could not be painted is tried
  // again once its picture file changes (appears, is written), a library
  // flag once a second. True when the pixels changed and need to be
  // uploaded. A size with no pixels, or one that cannot be allocated, leaves
  // an empty frame and false.
  bool Update(const CanvasConfig& config, double seconds);

  const uint8_t* Pixels() const { return m_pixels.data(); }
  int Width() const { return m_config.width; }
  int Height() const { return m_config.height; }
  uint32_t Pitch() const { return uint32_t(m_config.width) * 4u; }
  // True when the last Update painted the flag (false: transparent).
  bool Painted() const { return m_painted; }

private:
  // What says that a picture file changed, without reading it.
  struct FileStamp {
    bool exists = false;
    uintmax_t size = 0;
    long long written = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const std::string& path);
  bool WorthRetrying(double seconds) const;
  bool Resize(int width, int height);

  std::function<void(const std::string&)> m_report;
  vokhostkit::FlagPainter m_painter;
  vokhostkit::ReasonOnce m_said;
  CanvasConfig m_config;
  bool m_configured = false;
  bool m_painted = false;
  // True while the frame is all transparent black: a flag that keeps
  // failing is tried again on every frame (its picture may appear), but
  // the frame is neither cleared nor uploaded again.
  bool m_clear = false;
  // The last paint failed: when, and the picture file as it was then.
  bool m_failed = false;
  double m_failedAt = 0;
  FileStamp m_failedStamp;
  std::vector<uint8_t> m_pixels;
};

}  // namespace vokobs
