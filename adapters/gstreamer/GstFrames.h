// What both elements share around their flag session: the formats they
// take, a mapped video frame handed to the session, and the stream time
// that drives control bindings and the wave.
#pragma once

#include <gst/video/video.h>

#include <memory>

#include "hostkit/FlagSession.h"

namespace vokgst {

// A flag session for `element` whose box is in pixels of the frame, saying
// each reason as one element warning.
std::unique_ptr<vokhostkit::FlagSession> NewSession(GstElement* element);

// The formats the overlay takes, in the caps' spelling: the four 32-bit RGB
// orders and the YUV and grey formats the host kit paints in place.
#define VOKGST_OVERLAY_FORMATS \
  "{ BGRA, BGRx, RGBA, RGBx, I420, YV12, NV12, NV21, Y41B, Y42B, Y444, UYVY, YUY2, AYUV, A420, GRAY8, " \
  "v210, I422_10LE, I420_10LE }"

// The frame as the host kit's HostFrame: planes, strides, layout, and the
// matrix, range and chroma siting of its colorimetry. False for a format
// the overlay does not take.
bool HostFrameOf(GstVideoFrame& frame, vokhostkit::HostFrame& host);

// Paints the session's flag into the frame (mapped for writing, of a format
// HostFrameOf takes) at `seconds` of stream time; a frame of any other
// format, or a flag that cannot be painted, is left as it was. True when
// painted.
bool PaintFrame(vokhostkit::FlagSession& session, GstVideoFrame& frame, double seconds);

// Makes a new frame (mapped for writing) blank: transparent where the
// format has alpha, black at its range's black (and transparent black for
// BGRA); the padding between rows zero.
void BlankFrame(GstVideoFrame& frame);

// The stream time of `timestamp` in `segment`: what control bindings are
// synchronised to and the wave's clock; GST_CLOCK_TIME_NONE when either has
// none.
GstClockTime StreamTime(const GstSegment& segment, GstClockTime timestamp);

// A stream time as seconds; 0 for none (a buffer without a timestamp paints
// the wave's first instant).
double StreamSeconds(GstClockTime streamTime);

}  // namespace vokgst
