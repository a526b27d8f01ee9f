#include "adapters/gstreamer/GstFrames.h"

#include <optional>

#include "adapters/gstreamer/PluginDebug.h"

#define GST_CAT_DEFAULT vokflag_debug

namespace vokgst {

namespace {
// BGRA and BGRx paint as BGRA, RGBA and RGBx as RGBA.
std::optional<vokhostkit::PixelOrder> OrderOf(GstVideoFormat format) {
  switch (format) {
    case GST_VIDEO_FORMAT_BGRA:
    case GST_VIDEO_FORMAT_BGRx: return vokhostkit::PixelOrder::BGRA;
    case GST_VIDEO_FORMAT_RGBA:
    case GST_VIDEO_FORMAT_RGBx: return vokhostkit::PixelOrder::RGBA;
    default: return std::nullopt;
  }
}
}  // namespace

std::unique_ptr<vokhostkit::FlagSession> NewSession(GstElement* element) {
  return std::make_unique<vokhostkit::FlagSession>(vokhostkit::BoxUnit::Pixels, [element](const std::string& reason) {
    GST_ELEMENT_WARNING(element, RESOURCE, READ, ("%s", reason.c_str()), ("frames pass through unchanged"));
  });
}

bool PaintFrame(vokhostkit::FlagSession& session, GstVideoFrame& frame, double seconds) {
  std::optional<vokhostkit::PixelOrder> order = OrderOf(GST_VIDEO_FRAME_FORMAT(&frame));
  if (!order) return false;  // negotiation lets no other format through
  vokhostkit::HostFrame host;
  host.pixels = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  host.width = GST_VIDEO_FRAME_WIDTH(&frame);
  host.height = GST_VIDEO_FRAME_HEIGHT(&frame);
  host.pitch = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  host.order = *order;
  return session.Paint(seconds, nullptr, host).painted;
}

GstClockTime StreamTime(const GstSegment& segment, GstClockTime timestamp) {
  if (!GST_CLOCK_TIME_IS_VALID(timestamp) || segment.format != GST_FORMAT_TIME) return GST_CLOCK_TIME_NONE;
  return gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, timestamp);
}

double StreamSeconds(GstClockTime streamTime) {
  return GST_CLOCK_TIME_IS_VALID(streamTime) ? double(streamTime) / double(GST_SECOND) : 0.0;
}

}  // namespace vokgst
