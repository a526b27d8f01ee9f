/*
 * Translates between GStreamer's video types and the host kit's, so that both elements can paint
 * through one flag session. PaintFrame has HostFrameOf describe the mapped frame and passes that
 * to the session along with the times FieldTimesOf worked out. StreamTime and StreamSeconds supply
 * the clock behind those times, and BlankFrame prepares a new frame before painting. A host frame
 * only points into the mapped memory, so it must not be used after the frame is unmapped.
 */
#include "adapters/gstreamer/GstFrames.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "adapters/gstreamer/PluginDebug.h"
#include "hostkit/YuvLayouts.h"

// The logging macros below, the element warning included, write to the category both elements
// share.
#define GST_CAT_DEFAULT vokflag_debug

namespace vokgst {

namespace {
using vokhostkit::FrameLayout;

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

// Together with OrderOf this has to cover each format in VOKGST_OVERLAY_FORMATS. One added to the
// caps alone would negotiate, but HostFrameOf would refuse it and its frames would pass unpainted.
std::optional<FrameLayout> LayoutOf(GstVideoFormat format) {
  switch (format) {
    case GST_VIDEO_FORMAT_I420: return FrameLayout::I420;
    case GST_VIDEO_FORMAT_YV12: return FrameLayout::YV12;
    case GST_VIDEO_FORMAT_NV12: return FrameLayout::NV12;
    case GST_VIDEO_FORMAT_NV21: return FrameLayout::NV21;
    case GST_VIDEO_FORMAT_Y41B: return FrameLayout::Y41B;
    case GST_VIDEO_FORMAT_Y42B: return FrameLayout::Y42B;
    case GST_VIDEO_FORMAT_Y444: return FrameLayout::Y444;
    case GST_VIDEO_FORMAT_UYVY: return FrameLayout::UYVY;
    case GST_VIDEO_FORMAT_YUY2: return FrameLayout::YUY2;
    case GST_VIDEO_FORMAT_AYUV: return FrameLayout::AYUV;
    case GST_VIDEO_FORMAT_A420: return FrameLayout::A420;
    case GST_VIDEO_FORMAT_GRAY8: return FrameLayout::GRAY8;
    case GST_VIDEO_FORMAT_v210: return FrameLayout::V210;
    case GST_VIDEO_FORMAT_I422_10LE: return FrameLayout::I422_10LE;
    case GST_VIDEO_FORMAT_I420_10LE: return FrameLayout::I420_10LE;
    default: return std::nullopt;
  }
}

// The caps' colorimetry as the host kit's. FCC's matrix is within a
// hundredth of BT.601's and SMPTE 240M's of BT.709's; a matrix the caps
// leave open is GStreamer's own default (BT.601 up to 576 rows).
vokhostkit::YuvColor ColorOf(const GstVideoInfo& info) {
  vokhostkit::YuvColor color;
  switch (info.colorimetry.matrix) {
    case GST_VIDEO_COLOR_MATRIX_BT601:
    case GST_VIDEO_COLOR_MATRIX_FCC: color.matrix = vokhostkit::YuvMatrix::BT601; break;
    case GST_VIDEO_COLOR_MATRIX_BT709:
    case GST_VIDEO_COLOR_MATRIX_SMPTE240M: color.matrix = vokhostkit::YuvMatrix::BT709; break;
    case GST_VIDEO_COLOR_MATRIX_BT2020: color.matrix = vokhostkit::YuvMatrix::BT2020; break;
    default:
      // A 576-row frame gets BT.601 here and a 720-row one BT.709.
      color.matrix = GST_VIDEO_INFO_HEIGHT(&info) <= 576 ? vokhostkit::YuvMatrix::BT601 : vokhostkit::YuvMatrix::BT709;
  }
  // A range the caps leave unknown counts as limited.
  color.fullRange = info.colorimetry.range == GST_VIDEO_COLOR_RANGE_0_255;
  // The site is a set of bits, so each direction is tested by itself. Whatever lacks the
  // horizontal bit, an unknown site included, is taken as centred.
  const GstVideoChromaSite site = GST_VIDEO_INFO_CHROMA_SITE(&info);
  if ((site & GST_VIDEO_CHROMA_SITE_H_COSITED) && (site & GST_VIDEO_CHROMA_SITE_V_COSITED))
    color.siting = vokhostkit::ChromaSiting::TopLeft;
  else if (site & GST_VIDEO_CHROMA_SITE_H_COSITED)
    color.siting = vokhostkit::ChromaSiting::Left;
  else
    color.siting = vokhostkit::ChromaSiting::Centre;
  return color;
}
}  // namespace

// The callback holds a plain pointer to the element without a reference, so the session must not
// outlive it; both elements delete theirs in finalize. The reason goes through "%s" so that a
// percent sign in it is not read as a format.
std::unique_ptr<vokhostkit::FlagSession> NewSession(GstElement* element) {
  return std::make_unique<vokhostkit::FlagSession>(vokhostkit::BoxUnit::Pixels, [element](const std::string& reason) {
    GST_ELEMENT_WARNING(element, RESOURCE, READ, ("%s", reason.c_str()), ("frames pass through unchanged"));
  });
}

namespace {
// Whether the frame's fields are interleaved: every frame of an interleaved
// stream, and the buffers of a mixed one flagged interlaced.
bool Interlaced(const GstVideoFrame& frame) {
  // In a mixed stream the buffer's flag decides frame by frame; a mode other than these two
  // returns false.
  const GstVideoInterlaceMode mode = GST_VIDEO_INFO_INTERLACE_MODE(&frame.info);
  const bool flagged = frame.buffer && GST_BUFFER_FLAG_IS_SET(frame.buffer, GST_VIDEO_BUFFER_FLAG_INTERLACED);
  return mode == GST_VIDEO_INTERLACE_MODE_INTERLEAVED || (mode == GST_VIDEO_INTERLACE_MODE_MIXED && flagged);
}
}  // namespace

bool HostFrameOf(GstVideoFrame& frame, vokhostkit::HostFrame& host) {
  const GstVideoFormat format = GST_VIDEO_FRAME_FORMAT(&frame);
  // Starting from a fresh value keeps planes, strides or colour of an earlier frame from lingering
  // when the caller reuses the object.
  host = vokhostkit::HostFrame{};
  host.pixels = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  host.width = GST_VIDEO_FRAME_WIDTH(&frame);
  host.height = GST_VIDEO_FRAME_HEIGHT(&frame);
  host.pitch = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  host.pixelAspect = PixelAspectOf(frame.info);
  // The 32-bit formats need only the single plane, stride and order, so they return before the YUV
  // fields are filled.
  if (std::optional<vokhostkit::PixelOrder> order = OrderOf(format)) {
    host.order = *order;
    return true;
  }
  std::optional<FrameLayout> layout = LayoutOf(format);
  if (!layout) return false;  // negotiation lets no other format through
  host.layout = *layout;
  for (guint p = 0; p < GST_VIDEO_FRAME_N_PLANES(&frame) && p < 4; ++p) {
    host.planes[p] = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p));
    host.strides[p] = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p);
  }
  host.color = ColorOf(frame.info);
  host.interlaced = Interlaced(frame);
  return true;
}

bool PaintFrame(vokhostkit::FlagSession& session, GstVideoFrame& frame, const vokhostkit::FieldTimes& times) {
  vokhostkit::HostFrame host;
  if (!HostFrameOf(frame, host)) return false;
  return session.PaintFields(times, nullptr, host).painted;
}

vokhostkit::FieldTimes FieldTimesOf(const GstVideoFrame& frame, GstClockTime streamTime) {
  vokhostkit::FieldTimes times;
  // Equal times are the answer for a progressive frame and the fallback when no duration can be
  // found.
  times.first = times.second = StreamSeconds(streamTime);
  const GstVideoInfo& info = frame.info;
  const GstBuffer* buffer = frame.buffer;
  const GstVideoInterlaceMode mode = GST_VIDEO_INFO_INTERLACE_MODE(&info);
  if (!Interlaced(frame)) return times;
  // Caps that give no field order leave it to each buffer, as mixed streams do.
  const GstVideoFieldOrder order = GST_VIDEO_INFO_FIELD_ORDER(&info);
  // A buffer without the TFF flag counts as bottom field first. Known caps order overrides the
  // flag, but only for an interleaved stream.
  bool topFirst = buffer && GST_BUFFER_FLAG_IS_SET(buffer, GST_VIDEO_BUFFER_FLAG_TFF);
  if (mode == GST_VIDEO_INTERLACE_MODE_INTERLEAVED && order != GST_VIDEO_FIELD_ORDER_UNKNOWN)
    topFirst = order == GST_VIDEO_FIELD_ORDER_TOP_FIELD_FIRST;
  // Rows count from 0, so the top field is the even rows.
  times.firstRows = topFirst ? vokhostkit::FieldRows::Even : vokhostkit::FieldRows::Odd;
  GstClockTime duration = buffer ? GST_BUFFER_DURATION(buffer) : GST_CLOCK_TIME_NONE;
  // A rate of 0/1 means a variable rate and gives no frame length. At 25/1 the length is 40 ms, so
  // a frame at stream time 1 s has its fields at 1.0 and 1.02.
  if (!GST_CLOCK_TIME_IS_VALID(duration) && GST_VIDEO_INFO_FPS_N(&info) > 0 && GST_VIDEO_INFO_FPS_D(&info) > 0)
    duration = gst_util_uint64_scale(GST_SECOND, guint64(GST_VIDEO_INFO_FPS_D(&info)), guint64(GST_VIDEO_INFO_FPS_N(&info)));
  if (GST_CLOCK_TIME_IS_VALID(duration))
    times.second = StreamSeconds((GST_CLOCK_TIME_IS_VALID(streamTime) ? streamTime : 0) + duration / 2);
  return times;
}

double PixelAspectOf(const GstVideoInfo& info) {
  const int n = GST_VIDEO_INFO_PAR_N(&info), d = GST_VIDEO_INFO_PAR_D(&info);
  // GStreamer's ratio is two integers; testing both avoids a division by zero and a negative
  // shape.
  return n > 0 && d > 0 ? double(n) / double(d) : 1.0;
}

void BlankFrame(GstVideoFrame& frame) {
  // Every byte of every plane, up to the next plane or the frame's end: an
  // interlaced 4:2:0 frame's chroma planes have a row more than their
  // component's height when its height is not a multiple of four.
  const GstVideoInfo& info = frame.info;
  const guint planes = GST_VIDEO_FRAME_N_PLANES(&frame);
  for (guint p = 0; p < planes; ++p) {
    // A plane ends at the nearest larger offset, whatever the order of the planes, and the last
    // one at the frame's size. A 4 x 4 I420 frame has offsets 0, 16 and 24 and size 32, so 16, 8
    // and 8 bytes are cleared.
    gsize end = GST_VIDEO_INFO_SIZE(&info);
    for (guint q = 0; q < planes; ++q)
      if (GST_VIDEO_INFO_PLANE_OFFSET(&info, q) > GST_VIDEO_INFO_PLANE_OFFSET(&info, p))
        end = std::min(end, GST_VIDEO_INFO_PLANE_OFFSET(&info, q));
    std::memset(GST_VIDEO_FRAME_PLANE_DATA(&frame, p), 0, end - GST_VIDEO_INFO_PLANE_OFFSET(&info, p));
  }
  vokhostkit::HostFrame host;
  // Zero bytes are already transparent black in the packed 32-bit formats, but zero chroma in YUV
  // is a strong green, so those get their proper black here. A frame the host kit finds a problem
  // with keeps the zeros.
  if (HostFrameOf(frame, host) && host.layout != FrameLayout::Packed32 && vokhostkit::FrameProblem(host).empty())
    vokhostkit::FillBlank(host);
}

GstClockTime StreamTime(const GstSegment& segment, GstClockTime timestamp) {
  // The conversion below can also give none, for a timestamp outside the segment, so callers check
  // the result.
  if (!GST_CLOCK_TIME_IS_VALID(timestamp) || segment.format != GST_FORMAT_TIME) return GST_CLOCK_TIME_NONE;
  return gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, timestamp);
}

double StreamSeconds(GstClockTime streamTime) {
  return GST_CLOCK_TIME_IS_VALID(streamTime) ? double(streamTime) / double(GST_SECOND) : 0.0;
}

}  // namespace vokgst
