/*
 * Wraps a mapped GStreamer frame as a host kit frame, without copying pixels, and has the flag
 * painted straight into it. The values of the latest Paint are remembered: they decide when a
 * failure is reported again and whether a caller may reuse its last frame. The two free functions
 * supply the clock, from buffer timestamp to stream time to seconds.
 */
#include "adapters/gstreamer/FramePainter.h"

namespace vokgst {

std::optional<vokhostkit::PixelOrder> FramePainter::OrderOf(GstVideoFormat format) {
  switch (format) {
    case GST_VIDEO_FORMAT_BGRA:
    case GST_VIDEO_FORMAT_BGRx: return vokhostkit::PixelOrder::BGRA;
    case GST_VIDEO_FORMAT_RGBA:
    case GST_VIDEO_FORMAT_RGBx: return vokhostkit::PixelOrder::RGBA;
    default: return std::nullopt;
  }
}

bool FramePainter::Paint(GstElement* element, const FlagValues& values, double seconds, GstVideoFrame& frame) {
  // A reason is said again once the user changed something: it may be a
  // new attempt at the same flag.
  if (!(values == m_lastValues)) {
    m_said.Reset();
    m_lastValues = values;
  }
  std::optional<vokhostkit::PixelOrder> order = OrderOf(GST_VIDEO_FRAME_FORMAT(&frame));
  if (!order) return false;  // negotiation lets no other format through
  vokhostkit::HostFrame host;
  host.pixels = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  host.width = GST_VIDEO_FRAME_WIDTH(&frame);
  host.height = GST_VIDEO_FRAME_HEIGHT(&frame);
  // The stride comes from the frame because rows may be padded beyond four bytes a pixel.
  host.pitch = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  host.order = *order;
  vokhostkit::PaintResult result =
      m_painter.Paint(values.settings, values.BoxIn(host.width, host.height), seconds, host);
  if (!result.painted && m_said.IsNew(result.reason)) {
    GST_ELEMENT_WARNING(element, RESOURCE, READ, ("%s", result.reason.c_str()),
                        ("flag '%s', picture '%s', library '%s'; frames pass through unchanged",
                         values.settings.flag.c_str(), values.settings.picture.c_str(),
                         values.settings.library.c_str()));
  }
  return result.painted;
}

// Before the first Paint, m_lastValues holds the defaults and can match with nothing painted, so a
// caller must also hold a painted frame.
bool FramePainter::Unchanged(const FlagValues& values, int frameWidth, int frameHeight) {
  return values == m_lastValues && m_painter.Unchanged(values.settings, values.BoxIn(frameWidth, frameHeight));
}

// The format is tested first because GStreamer rejects a conversion in a format other than the
// segment's.
GstClockTime StreamTime(const GstSegment& segment, GstClockTime timestamp) {
  if (!GST_CLOCK_TIME_IS_VALID(timestamp) || segment.format != GST_FORMAT_TIME) return GST_CLOCK_TIME_NONE;
  return gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, timestamp);
}

// Converted before dividing, to keep the fraction: 1500000000 ns gives 1.5.
double StreamSeconds(GstClockTime streamTime) {
  return GST_CLOCK_TIME_IS_VALID(streamTime) ? double(streamTime) / double(GST_SECOND) : 0.0;
}

}  // namespace vokgst
