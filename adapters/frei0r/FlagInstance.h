// One instance of a flag plug-in: frei0r's values decoded for the instance's
// flag session, and its frames handed to it. Hosts call one instance from
// one thread at a time.
#pragma once

#include <cstdint>
#include <optional>

#include "hostkit/FlagSession.h"

namespace vokfrei0r {

class FlagInstance {
public:
  // `source`: the frame starts as transparent black instead of the input.
  FlagInstance(unsigned width, unsigned height, bool source);

  // Values as frei0r passes them: a double for bool and double parameters,
  // a pointer to a char pointer for strings (copied; null counts as empty).
  // Indexes are those of the host parameters (hostkit/HostParams.h); others
  // are ignored.
  void SetParam(const void* value, int index);
  // Writes the value the same way; a string comes back as a pointer to this
  // instance's copy, valid until the parameter is set again.
  void GetParam(void* value, int index) const;

  // Paints one frame of width x height pixels at `seconds` into the video
  // (which moves the wave when speed is set). `in` may be null (a source),
  // and may equal `out`.
  void Update(double seconds, const uint32_t* in, uint32_t* out);

  // The flag's box in this instance's frame; nothing when it paints nothing.
  std::optional<vokhostkit::PixelBox> Box() { return m_session.Box(int(m_width), int(m_height)); }

private:
  unsigned m_width, m_height;
  bool m_source;
  vokhostkit::FlagSession m_session;
};

}  // namespace vokfrei0r
