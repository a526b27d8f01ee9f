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

bool PaintFrame(vokhostkit::FlagSession& session, GstVideoFrame& frame, const vokhostkit::FieldTimes& times) {
  std::optional<vokhostkit::PixelOrder> order = OrderOf(GST_VIDEO_FRAME_FORMAT(&frame));
  if (!order) return false;  // negotiation lets no other format through
  vokhostkit::HostFrame host;
  host.pixels = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  host.width = GST_VIDEO_FRAME_WIDTH(&frame);
  host.height = GST_VIDEO_FRAME_HEIGHT(&frame);
  host.pitch = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  host.order = *order;
  host.pixelAspect = PixelAspectOf(frame.info);
  return session.PaintFields(times, nullptr, host).painted;
}

vokhostkit::FieldTimes FieldTimesOf(const GstVideoFrame& frame, GstClockTime streamTime) {
  vokhostkit::FieldTimes times;
  times.first = times.second = StreamSeconds(streamTime);
  const GstVideoInfo& info = frame.info;
  const GstBuffer* buffer = frame.buffer;
  const GstVideoInterlaceMode mode = GST_VIDEO_INFO_INTERLACE_MODE(&info);
  const bool flagged = buffer && GST_BUFFER_FLAG_IS_SET(buffer, GST_VIDEO_BUFFER_FLAG_INTERLACED);
  if (mode != GST_VIDEO_INTERLACE_MODE_INTERLEAVED && !(mode == GST_VIDEO_INTERLACE_MODE_MIXED && flagged))
    return times;
  // Caps that give no field order leave it to each buffer, as mixed streams do.
  const GstVideoFieldOrder order = GST_VIDEO_INFO_FIELD_ORDER(&info);
  bool topFirst = buffer && GST_BUFFER_FLAG_IS_SET(buffer, GST_VIDEO_BUFFER_FLAG_TFF);
  if (mode == GST_VIDEO_INTERLACE_MODE_INTERLEAVED && order != GST_VIDEO_FIELD_ORDER_UNKNOWN)
    topFirst = order == GST_VIDEO_FIELD_ORDER_TOP_FIELD_FIRST;
  times.firstRows = topFirst ? vokhostkit::FieldRows::Even : vokhostkit::FieldRows::Odd;
  GstClockTime duration = buffer ? GST_BUFFER_DURATION(buffer) : GST_CLOCK_TIME_NONE;
  if (!GST_CLOCK_TIME_IS_VALID(duration) && GST_VIDEO_INFO_FPS_N(&info) > 0 && GST_VIDEO_INFO_FPS_D(&info) > 0)
    duration = gst_util_uint64_scale(GST_SECOND, guint64(GST_VIDEO_INFO_FPS_D(&info)), guint64(GST_VIDEO_INFO_FPS_N(&info)));
  if (GST_CLOCK_TIME_IS_VALID(duration))
    times.second = StreamSeconds((GST_CLOCK_TIME_IS_VALID(streamTime) ? streamTime : 0) + duration / 2);
  return times;
}

double PixelAspectOf(const GstVideoInfo& info) {
  const int n = GST_VIDEO_INFO_PAR_N(&info), d = GST_VIDEO_INFO_PAR_D(&info);
  return n > 0 && d > 0 ? double(n) / double(d) : 1.0;
}

GstClockTime StreamTime(const GstSegment& segment, GstClockTime timestamp) {
  if (!GST_CLOCK_TIME_IS_VALID(timestamp) || segment.format != GST_FORMAT_TIME) return GST_CLOCK_TIME_NONE;
  return gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, timestamp);
}

double StreamSeconds(GstClockTime streamTime) {
  return GST_CLOCK_TIME_IS_VALID(streamTime) ? double(streamTime) / double(GST_SECOND) : 0.0;
}

}  // namespace vokgst
