// The source's own picture on the CPU: a top-down BGRA frame of the
// source's size that its flag session paints into, and whether it needs
// uploading. It knows nothing of OBS, so the benchmarks and tests drive it
// as the source does.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "hostkit/FlagSession.h"

namespace vokobs {

class FlagCanvas {
public:
  // `report` is called with each line the session says (a reason the flag
  // cannot be painted, a refused setting), once until a setting changes.
  explicit FlagCanvas(std::function<void(const std::string&)> report);

  // The flag's values; OBS's settings are handed here (SourceSettings.h).
  vokhostkit::FlagSession& Session() { return m_session; }

  // Brings the frame up to date for `seconds` on the source's clock, at the
  // source's size (the width and height values). A still flag whose values
  // and picture file are unchanged is left as it is; anything else is
  // painted afresh onto transparent black (left transparent when it cannot
  // be painted: the session says when to try again). True when the pixels
  // changed and need to be uploaded. A size that cannot be allocated leaves
  // an empty frame and false.
  bool Update(double seconds);

  const uint8_t* Pixels() const { return m_pixels.data(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  uint32_t Pitch() const { return uint32_t(m_width) * 4u; }
  // True when the last Update painted the flag (false: transparent).
  bool Painted() const { return m_painted; }

  // What the last paint gave, for the source's properties: whether the
  // flag was tried at all, painted, and why not. `current` is false when a
  // setting changed since (the next frame shown tries the new values).
  struct Status {
    bool tried = false;
    bool painted = false;
    bool current = false;
    std::string reason;
  };
  // From any thread.
  Status LastStatus() const;
  // True once after an Update whose outcome differs from the one before (the
  // first paint tried, painted or not, another reason): the time to have the
  // properties shown again. Not for a mere change of settings, so a user
  // typing a number does not have the dialog rebuilt under the cursor.
  bool TakeOutcomeChange();

private:
  bool Resize(int width, int height);

  std::function<void(const std::string&)> m_report;
  vokhostkit::FlagSession m_session;
  int m_width = 0, m_height = 0;
  bool m_painted = false;
  // True while the frame is all transparent black: a flag that keeps
  // failing leaves it so, neither cleared nor uploaded again.
  bool m_clear = false;
  bool m_noMemory = false;  // said that the frame cannot be allocated
  std::vector<uint8_t> m_pixels;

  void Record(bool painted, const std::string& reason, uint64_t generation);
  mutable std::mutex m_statusLock;
  Status m_status;
  uint64_t m_statusGeneration = 0;
  bool m_outcomeChanged = false;  // the painting thread's own
};

}  // namespace vokobs
