// What both elements share around their flag session: the pixel orders
// they take, a mapped video frame handed to the session, and the stream
// time that drives control bindings and the wave.
#pragma once

#include <gst/video/video.h>

#include <memory>

#include "hostkit/FlagSession.h"

namespace vokgst {

// A flag session for `element` whose box is in pixels of the frame, saying
// each reason as one element warning.
std::unique_ptr<vokhostkit::FlagSession> NewSession(GstElement* element);

// Paints the session's flag into the frame (mapped for writing, BGRA, BGRx,
// RGBA or RGBx) at `seconds` of stream time; a frame of any other format,
// or a flag that cannot be painted, is left as it was. True when painted.
bool PaintFrame(vokhostkit::FlagSession& session, GstVideoFrame& frame, double seconds);

// The stream time of `timestamp` in `segment`: what control bindings are
// synchronised to and the wave's clock; GST_CLOCK_TIME_NONE when either has
// none.
GstClockTime StreamTime(const GstSegment& segment, GstClockTime timestamp);

// A stream time as seconds; 0 for none (a buffer without a timestamp paints
// the wave's first instant).
double StreamSeconds(GstClockTime streamTime);

}  // namespace vokgst
