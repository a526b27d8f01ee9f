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

// The frame as the host kit's HostFrame: planes, strides, layout, the
// matrix, range and chroma siting of its colorimetry, and its pixel aspect
// ratio. False for a format the overlay does not take.
bool HostFrameOf(GstVideoFrame& frame, vokhostkit::HostFrame& host);

// Paints the session's flag into the frame (mapped for writing, of a format
// HostFrameOf takes), each field at its time in `times` (FieldTimesOf), its
// pixel aspect ratio from the frame's info; a frame of any other format, or
// a flag that cannot be painted, is left as it was. True when painted.
bool PaintFrame(vokhostkit::FlagSession& session, GstVideoFrame& frame, const vokhostkit::FieldTimes& times);

// When the fields of `frame` are shown, as seconds of stream time: an
// interleaved frame (field order from the caps, else the buffer's TFF flag)
// or a mixed stream's buffer flagged interlaced (TFF flag) has its first
// field at `streamTime` and its second half the buffer's duration later
// (without a duration, half a frame of the caps' rate; without either, both
// fields at `streamTime`, which paints the frame whole). Any other frame
// is progressive: FieldRows::All at `streamTime`. A time of none is 0.
vokhostkit::FieldTimes FieldTimesOf(const GstVideoFrame& frame, GstClockTime streamTime);

// A pixel's displayed width over its height from the info's
// pixel-aspect-ratio; 1 when it gives none (0/1) or a bad one.
double PixelAspectOf(const GstVideoInfo& info);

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
