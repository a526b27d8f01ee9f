// One instance of a flag plug-in: its parameter values as frei0r passes
// them, its frame size and the host kit's painter it paints through. Hosts
// call one instance from one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hostkit/FlagHost.h"
#include "hostkit/HostParams.h"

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
  std::optional<vokhostkit::PixelBox> Box() const;

private:
  void Report(const std::string& what);
  vokhostkit::FlagSettings Settings() const;

  unsigned m_width, m_height;
  bool m_source;
  // Every parameter's value, by index: numbers (bools as 0 or 1) and texts.
  double m_numbers[vokhostkit::kHostParamCount];
  std::string m_texts[vokhostkit::kHostParamCount];
  vokhostkit::FlagPainter m_painter;
  // What this instance has said on stderr for its current values, so that
  // a flag that cannot be painted is not reported on every frame.
  vokhostkit::ReasonOnce m_said;
};

}  // namespace vokfrei0r
