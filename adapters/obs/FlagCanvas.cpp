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
  // Read before the session takes the values: a change arriving meanwhile
  // leaves the status marked as not current, never the reverse.
  const uint64_t generation = m_session.Generation();
  // The session holds a side to 1..8192, so these are whole and positive.
  const int width = int(m_session.Number(vokhostkit::kHostParamWidth));
  const int height = int(m_session.Number(vokhostkit::kHostParamHeight));
  bool upload = false;
  if (width != m_width || height != m_height || m_pixels.empty()) {
    m_painted = false;
    if (!Resize(width, height)) {
      if (m_report && !m_noMemory) m_report("no memory for the source's frame");
      m_noMemory = true;
      Record(false, "no memory for the source's frame", generation);
      return false;
    }
    m_noMemory = false;
    m_clear = true;
    upload = true;  // a texture of the new size
  }
  if (m_painted && m_session.Unchanged(m_width, m_height)) {
    Record(true, std::string(), generation);
    return false;
  }

  // A flag paints only its own pixels, so the frame is cleared first: what
  // the last frame's wave covered must not stay behind.
  if (!m_clear) {
    std::fill(m_pixels.begin(), m_pixels.end(), uint8_t(0));
    m_clear = true;
    upload = true;
  }
  vokhostkit::HostFrame frame{m_pixels.data(), m_width, m_height, std::ptrdiff_t(Pitch()),
                              vokhostkit::PixelOrder::BGRA};
  const vokhostkit::PaintResult result = m_session.Paint(seconds, nullptr, frame);
  m_painted = result.painted;
  Record(result.painted, result.reason, generation);
  if (m_painted) m_clear = false;
  // A flag that cannot be painted leaves the frame untouched: transparent.
  return m_painted || upload;
}

void FlagCanvas::Record(bool painted, const std::string& reason, uint64_t generation) {
  std::lock_guard<std::mutex> guard(m_statusLock);
  if (!m_status.tried || m_status.painted != painted || m_status.reason != reason) m_outcomeChanged = true;
  m_status.tried = true;
  m_status.painted = painted;
  if (m_status.reason != reason) m_status.reason = reason;
  m_statusGeneration = generation;
}

bool FlagCanvas::TakeOutcomeChange() {
  const bool changed = m_outcomeChanged;
  m_outcomeChanged = false;
  return changed;
}

FlagCanvas::Status FlagCanvas::LastStatus() const {
  std::lock_guard<std::mutex> guard(m_statusLock);
  Status status = m_status;
  status.current = status.tried && m_statusGeneration == m_session.Generation();
  return status;
}

}  // namespace vokobs
