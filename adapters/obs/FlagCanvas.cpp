#include "adapters/obs/FlagCanvas.h"

#include <algorithm>
#include <new>

namespace vokobs {

FlagCanvas::FlagCanvas(std::function<void(const std::string&)> report)
    : m_report(report), m_session(vokhostkit::BoxUnit::Source, std::move(report)) {}

bool FlagCanvas::Resize(int width, int height) {
  m_pixels.clear();
  m_width = m_height = 0;
  try {
    m_pixels.assign(size_t(width) * size_t(height) * 4u, 0);
  } catch (const std::bad_alloc&) {
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

bool FlagCanvas::Update(double seconds) {
  // The session holds a side to 1..8192, so these are whole and positive.
  const int width = int(m_session.Number(vokhostkit::kHostParamWidth));
  const int height = int(m_session.Number(vokhostkit::kHostParamHeight));
  bool upload = false;
  if (width != m_width || height != m_height || m_pixels.empty()) {
    m_painted = false;
    if (!Resize(width, height)) {
      if (m_report && !m_noMemory) m_report("no memory for the source's frame");
      m_noMemory = true;
      return false;
    }
    m_noMemory = false;
    m_clear = true;
    upload = true;  // a texture of the new size
  }
  if (m_painted && m_session.Unchanged(m_width, m_height)) return false;

  // A flag paints only its own pixels, so the frame is cleared first: what
  // the last frame's wave covered must not stay behind.
  if (!m_clear) {
    std::fill(m_pixels.begin(), m_pixels.end(), uint8_t(0));
    m_clear = true;
    upload = true;
  }
  vokhostkit::HostFrame frame{m_pixels.data(), m_width, m_height, std::ptrdiff_t(Pitch()),
                              vokhostkit::PixelOrder::BGRA};
  m_painted = m_session.Paint(seconds, nullptr, frame).painted;
  if (m_painted) m_clear = false;
  // A flag that cannot be painted leaves the frame untouched: transparent.
  return m_painted || upload;
}

}  // namespace vokobs
