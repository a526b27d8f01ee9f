// One instance of a flag plug-in: its parameter values, its frame size and
// the scratch memory it paints through. Hosts call one instance from one
// thread at a time; the module itself is reached only through ModuleGate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adapters/frei0r/FlagParams.h"
#include "hostapi/VokTypes.h"
#include "platform/CString.h"

class CMovingFlagBuffers;

namespace vokfrei0r {

class FlagInstance {
public:
  // `source`: the frame starts as transparent black instead of the input.
  FlagInstance(unsigned width, unsigned height, bool source);
  ~FlagInstance();
  FlagInstance(const FlagInstance&) = delete;
  FlagInstance& operator=(const FlagInstance&) = delete;

  // Values as frei0r passes them: a double for bool and double parameters,
  // a pointer to a char pointer for strings (copied; null counts as empty).
  // Out-of-range indexes are ignored.
  void SetParam(const void* value, int index);
  // Writes the value the same way; a string comes back as a pointer to this
  // instance's copy, valid until the parameter is set again.
  void GetParam(void* value, int index) const;

  // Paints one frame of width x height pixels at `seconds` into the video
  // (which moves the wave when speed is set). `in` may be null (a source),
  // and may equal `out`.
  void Update(double seconds, const uint32_t* in, uint32_t* out);

  const FlagParams& Params() const { return m_params; }

private:
  void SetParamValue(const void* value, int index);
  void PaintFlag(double seconds, uint32_t* out);
  void ReportOnce(const std::string& what);
  void ReportDrawFailure(const CString& picFile, bool libraryOpen);

  unsigned m_width, m_height;
  bool m_source;
  FlagParams m_params;
  // Rows of the painted area, turned bottom-up for the module, kept between
  // frames so that a frame does not allocate.
  std::vector<tagCOLOR32> m_scratch;
  // The moving wave's flat rows and waved part, kept for the same reason.
  std::unique_ptr<CMovingFlagBuffers> m_moving;
  // What this instance has already said on stderr for its current values,
  // so that a flag that cannot be painted is not reported on every frame.
  std::vector<std::string> m_reported;
};

}  // namespace vokfrei0r
