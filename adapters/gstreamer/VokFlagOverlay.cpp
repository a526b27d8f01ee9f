#include "adapters/gstreamer/VokFlagOverlay.h"

#include <memory>
#include <new>

#include "adapters/gstreamer/FlagProperties.h"
#include "adapters/gstreamer/GstFrames.h"
#include "hostkit/LentThreads.h"

GST_DEBUG_CATEGORY_STATIC(vokflag_overlay_debug);
#define GST_CAT_DEFAULT vokflag_overlay_debug

namespace {

// What the element holds beyond its GObject part; constructed in place in
// init and destroyed in finalize, since GObject knows nothing of C++.
struct OverlayState {
  std::unique_ptr<vokhostkit::FlagSession> session;
  bool lending = false;  // between start and stop
};

}  // namespace

struct _GstVokFlagOverlay {
  GstVideoFilter parent;
  OverlayState* state;
};

G_DEFINE_TYPE(GstVokFlagOverlay, gst_vokflag_overlay, GST_TYPE_VIDEO_FILTER)

namespace {

#define OVERLAY_CAPS GST_VIDEO_CAPS_MAKE(VOKGST_OVERLAY_FORMATS)

GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(OVERLAY_CAPS));
GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(OVERLAY_CAPS));

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property) {
  GstVokFlagOverlay* self = GST_VOKFLAG_OVERLAY(object);
  if (!vokgst::SetFlagProperty(*self->state->session, id, value)) G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property) {
  GstVokFlagOverlay* self = GST_VOKFLAG_OVERLAY(object);
  if (!vokgst::GetFlagProperty(*self->state->session, id, value)) G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

void Finalize(GObject* object) {
  GstVokFlagOverlay* self = GST_VOKFLAG_OVERLAY(object);
  if (self->state && self->state->lending) vokhostkit::StopLendingThreads();
  delete self->state;
  self->state = nullptr;
  G_OBJECT_CLASS(gst_vokflag_overlay_parent_class)->finalize(object);
}

// From start to stop the element lends the wave map threads, as every other
// host does: the host kit counts the hosts of the process, so the first
// start lends them and the last stop takes them back.
gboolean Start(GstBaseTransform* trans) {
  OverlayState& state = *GST_VOKFLAG_OVERLAY(trans)->state;
  if (!state.lending) vokhostkit::StartLendingThreads();
  state.lending = true;
  GST_DEBUG_OBJECT(trans, "started: the wave threads are lent");
  return TRUE;
}

gboolean Stop(GstBaseTransform* trans) {
  OverlayState& state = *GST_VOKFLAG_OVERLAY(trans)->state;
  if (state.lending) vokhostkit::StopLendingThreads();
  state.lending = false;
  GST_DEBUG_OBJECT(trans, "stopped: the wave threads are given back");
  return TRUE;
}

// Control bindings move the properties to the values of this buffer's
// stream time before the frame is painted.
void BeforeTransform(GstBaseTransform* trans, GstBuffer* buffer) {
  GstClockTime streamTime = vokgst::StreamTime(trans->segment, GST_BUFFER_PTS(buffer));
  if (GST_CLOCK_TIME_IS_VALID(streamTime)) gst_object_sync_values(GST_OBJECT(trans), streamTime);
}

GstFlowReturn TransformFrameIp(GstVideoFilter* filter, GstVideoFrame* frame) {
  GstVokFlagOverlay* self = GST_VOKFLAG_OVERLAY(filter);
  const GstClockTime streamTime = vokgst::StreamTime(GST_BASE_TRANSFORM(filter)->segment, GST_BUFFER_PTS(frame->buffer));
  // A flag that cannot be painted leaves the frame as it came: the stream
  // goes on and the warning says why. An interlaced frame's fields are
  // painted each at its own time, so a moving flag moves with every field.
  vokgst::PaintFrame(*self->state->session, *frame, vokgst::FieldTimesOf(*frame, streamTime));
  return GST_FLOW_OK;
}

}  // namespace

static void gst_vokflag_overlay_class_init(GstVokFlagOverlayClass* klass) {
  GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
  GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
  GstBaseTransformClass* trans_class = GST_BASE_TRANSFORM_CLASS(klass);
  GstVideoFilterClass* filter_class = GST_VIDEO_FILTER_CLASS(klass);

  GST_DEBUG_CATEGORY_INIT(vokflag_overlay_debug, "vokflagoverlay", 0, "flag overlay");
  gobject_class->set_property = SetProperty;
  gobject_class->get_property = GetProperty;
  gobject_class->finalize = Finalize;
  vokgst::InstallFlagProperties(gobject_class, GParamFlags(GST_PARAM_MUTABLE_PLAYING));

  gst_element_class_set_static_metadata(element_class, "Flag overlay", "Filter/Effect/Video",
      "Paints a flag of the flag library or a picture file into the video, flat or as a waving cloth",
      "VokFlag developers");
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);

  trans_class->start = Start;
  trans_class->stop = Stop;
  trans_class->before_transform = BeforeTransform;
  filter_class->transform_frame_ip = TransformFrameIp;
}

static void gst_vokflag_overlay_init(GstVokFlagOverlay* self) {
  // GLib ends the process when memory runs out; an exception must not
  // cross its C frames, so the same happens here.
  self->state = new (std::nothrow) OverlayState;
  if (!self->state) g_error("vokflagoverlay: out of memory");
  try {
    self->state->session = vokgst::NewSession(GST_ELEMENT(self));
  } catch (...) {
    g_error("vokflagoverlay: out of memory");
  }
}
