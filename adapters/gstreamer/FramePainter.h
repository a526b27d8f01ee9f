// The painting step both elements share: one flag painted into one mapped
// video frame at a stream time, through the host kit, and a flag that
// cannot be painted said once as an element warning.
#pragma once

#include <gst/video/video.h>

#include <optional>

#include "adapters/gstreamer/FlagProperties.h"
#include "hostkit/FlagHost.h"

namespace vokgst {

class FramePainter {
public:
  // The host kit's pixel order for a negotiated format: BGRA and BGRx paint
  // as BGRA, RGBA and RGBx as RGBA; nothing for any other format.
  static std::optional<vokhostkit::PixelOrder> OrderOf(GstVideoFormat format);

  // Paints `values` into the frame (mapped for writing, of a format OrderOf
  // takes) at `seconds` of stream time. When the flag cannot be painted the
  // frame is left as it was, and the reason is posted by `element` as one
  // warning until the values change. True when the flag was painted.
  bool Paint(GstElement* element, const FlagValues& values, double seconds, GstVideoFrame& frame);

  // True when painting `values` into a frame of that size would give what
  // the last painted frame holds (a still flag from an unchanged file).
  bool Unchanged(const FlagValues& values, int frameWidth, int frameHeight);

private:
  vokhostkit::FlagPainter m_painter;
  vokhostkit::ReasonOnce m_said;
  FlagValues m_lastValues;
};

// The stream time of `timestamp` in `segment`: what control bindings are
// synchronised to and the wave's clock; GST_CLOCK_TIME_NONE when either has
// none.
GstClockTime StreamTime(const GstSegment& segment, GstClockTime timestamp);

// A stream time as seconds; 0 for none (a buffer without a timestamp paints
// the wave's first instant).
double StreamSeconds(GstClockTime streamTime);

}  // namespace vokgst
