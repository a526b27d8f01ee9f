#include "adapters/obs/FlagCanvas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

namespace vokobs {

namespace {

// A library flag that failed is tried again this often: the library names
// its picture, so there is no file here to watch.
constexpr double kRetrySeconds = 1.0;

}  // namespace

FlagCanvas::FileStamp FlagCanvas::StampOf(const std::string& path) {
  FileStamp stamp;
  std::error_code error;
  const std::filesystem::path file(path);
  stamp.size = std::filesystem::file_size(file, error);
  if (error) return stamp;
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return stamp;
  stamp.exists = true;
  stamp.written = written.time_since_epoch().count();
  return stamp;
}

bool FlagCanvas::WorthRetrying(double seconds) const {
  if (!m_config.flag.picture.empty()) return !(StampOf(m_config.flag.picture) == m_failedStamp);
  return std::fabs(seconds - m_failedAt) >= kRetrySeconds;
}

FlagCanvas::FlagCanvas(std::function<void(const std::string&)> report) : m_report(std::move(report)) {}

bool FlagCanvas::Resize(int width, int height) {
  m_pixels.clear();
  if (width <= 0 || height <= 0) return false;
  try {
    m_pixels.assign(size_t(width) * size_t(height) * 4u, 0);
  } catch (const std::bad_alloc&) {
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    return false;
  }
  return true;
}

bool FlagCanvas::Update(const CanvasConfig& config, double seconds) {
  const bool changed = !m_configured || !(config == m_config);
  bool upload = false;
  if (changed) {
    // A new setting may fail for a new reason, or for the old one again:
    // either is worth one line.
    m_said.Reset();
    const bool sameSize = m_configured && config.width == m_config.width && config.height == m_config.height;
    m_config = config;
    m_configured = true;
    m_painted = false;
    m_failed = false;
    if (!sameSize || m_pixels.empty()) {
      if (!Resize(config.width, config.height)) {
        const char* why = config.width > 0 && config.height > 0 ? "no memory for the source's frame"
                                                                : "the source has no pixels";
        if (m_report && m_said.IsNew(why)) m_report(why);
        return false;
      }
      m_clear = true;
      upload = true;  // a texture of the new size
    }
  }
  if (m_pixels.empty()) return false;

  const vokhostkit::PixelBox box{0, 0, m_config.width, m_config.height};
  if (!changed && m_painted && m_painter.Unchanged(m_config.flag, box)) return false;
  // A failed flag is not tried on every frame: a damaged picture of many
  // megabytes takes longer to find damaged than a frame lasts.
  if (!changed && m_failed && !WorthRetrying(seconds)) return false;

  // A flag paints only its own pixels, so the frame is cleared first: what
  // the last frame's wave covered must not stay behind.
  if (!m_clear) {
    std::fill(m_pixels.begin(), m_pixels.end(), uint8_t(0));
    m_clear = true;
    upload = true;
  }
  vokhostkit::HostFrame frame;
  frame.pixels = m_pixels.data();
  frame.width = m_config.width;
  frame.height = m_config.height;
  frame.pitch = std::ptrdiff_t(Pitch());
  frame.order = vokhostkit::PixelOrder::BGRA;
  // Stamped before painting, so that a file changed while it is read is
  // read again.
  if (!m_config.flag.picture.empty()) m_failedStamp = StampOf(m_config.flag.picture);
  const vokhostkit::PaintResult result = m_painter.Paint(m_config.flag, box, seconds, frame);
  m_painted = result.painted;
  m_failed = !result.painted;
  m_failedAt = seconds;
  if (result.painted) {
    m_clear = false;
    return true;
  }
  // The painter leaves the frame untouched on failure: it stays transparent.
  if (m_report && m_said.IsNew(result.reason)) m_report(result.reason);
  return upload;
}

}  // namespace vokobs
