#include "adapters/gstreamer/VokFlagSrc.h"

#include <memory>
#include <new>

#include <gst/video/video.h>

#include "adapters/gstreamer/FlagProperties.h"
#include "adapters/gstreamer/GstFrames.h"
#include "hostkit/LentThreads.h"

GST_DEBUG_CATEGORY_STATIC(vokflag_src_debug);
#define GST_CAT_DEFAULT vokflag_src_debug

namespace {

// Numbered on from the shared table, which takes ids 1 to 11, so this one is 12 and cannot collide
// with it.
enum : guint { kPropIsLive = vokgst::kFlagPropertyEnd };

// What the element holds beyond its GObject part (see the overlay).
struct SrcState {
  std::unique_ptr<vokhostkit::FlagSession> session;
  GstVideoInfo info;
  bool negotiated = false;
  guint64 frames = 0;        // the next frame's number, from the segment's start
  GstBuffer* last = nullptr;  // the last painted frame, shared by a still flag's frames
  bool lending = false;       // between start and stop

  // Harmless without a frame and when repeated, so callers need not check first. SrcState has no
  // destructor that would do this.
  void DropLast() {
    if (last) gst_buffer_unref(last);
    last = nullptr;
  }
};

}  // namespace

struct _GstVokFlagSrc {
  GstPushSrc parent;
  SrcState* state;
};

G_DEFINE_TYPE(GstVokFlagSrc, gst_vokflag_src, GST_TYPE_PUSH_SRC)

namespace {

#define SRC_VIDEO_CAPS                                                                       \
  "video/x-raw, format=(string){ BGRA, AYUV, v210, I422_10LE, I420_10LE }, "                  \
  "width=(int)[1, max], height=(int)[1, max], "                                              \
  "framerate=(fraction)[1/2147483647, 2147483647/1]"
// Progressive frames unless downstream asks for interleaved fields; any
// pixel aspect ratio, square unless asked (Fixate).
#define SRC_FIELDS_AND_PIXELS_CAPS(video)                                                    \
  video ", pixel-aspect-ratio=(fraction)[1/2147483647, 2147483647/1], "                        \
        "interlace-mode=(string)progressive; "                                               \
  video ", pixel-aspect-ratio=(fraction)[1/2147483647, 2147483647/1], "                        \
        "interlace-mode=(string)interleaved, field-order=(string){ top-field-first, bottom-field-first }"

GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS,
    GST_STATIC_CAPS(SRC_FIELDS_AND_PIXELS_CAPS(SRC_VIDEO_CAPS)));

constexpr int kDefaultWidth = 1280, kDefaultHeight = 720, kDefaultRate = 25;

SrcState& StateOf(gpointer object) { return *GST_VOKFLAG_SRC(object)->state; }

// The timestamp of frame `n` at the negotiated rate.
GstClockTime FrameTime(const GstVideoInfo& info, guint64 n) {
  // Each time is computed from the frame number, so rounding never adds up. At 30/1, frames 1, 2
  // and 3 fall at 33333333, 66666666 and 100000000 ns. The scale function multiplies in more than
  // 64 bits, so high frame numbers do not overflow midway.
  return gst_util_uint64_scale(n, guint64(info.fps_d) * GST_SECOND, guint64(info.fps_n));
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property) {
  if (id == kPropIsLive) {
    gst_base_src_set_live(GST_BASE_SRC(object), g_value_get_boolean(value));
    return;
  }
  if (!vokgst::SetFlagProperty(*StateOf(object).session, id, value)) G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property) {
  if (id == kPropIsLive) {
    g_value_set_boolean(value, gst_base_src_is_live(GST_BASE_SRC(object)));
    return;
  }
  if (!vokgst::GetFlagProperty(*StateOf(object).session, id, value)) G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

void Finalize(GObject* object) {
  GstVokFlagSrc* self = GST_VOKFLAG_SRC(object);
  if (self->state) self->state->DropLast();
  if (self->state && self->state->lending) vokhostkit::StopLendingThreads();
  delete self->state;
  self->state = nullptr;
  G_OBJECT_CLASS(gst_vokflag_src_parent_class)->finalize(object);
}

// Square pixels and, for interleaved frames, the top field first, unless
// downstream asks otherwise.
void FixateFieldsAndPixels(GstStructure* s) {
  if (gst_structure_has_field(s, "pixel-aspect-ratio"))
    gst_structure_fixate_field_nearest_fraction(s, "pixel-aspect-ratio", 1, 1);
  if (gst_structure_has_field(s, "interlace-mode")) gst_structure_fixate_field_string(s, "interlace-mode", "progressive");
  if (gst_structure_has_field(s, "field-order")) gst_structure_fixate_field_string(s, "field-order", "top-field-first");
}

GstCaps* Fixate(GstBaseSrc* src, GstCaps* caps) {
  caps = gst_caps_make_writable(caps);
  GstStructure* s = gst_caps_get_structure(caps, 0);
  gst_structure_fixate_field_nearest_int(s, "width", kDefaultWidth);
  gst_structure_fixate_field_nearest_int(s, "height", kDefaultHeight);
  gst_structure_fixate_field_nearest_fraction(s, "framerate", kDefaultRate, 1);
  FixateFieldsAndPixels(s);
  return GST_BASE_SRC_CLASS(gst_vokflag_src_parent_class)->fixate(src, caps);
}

// The caps are parsed into a local, so refused ones leave the current format in force. The kept
// frame is dropped because it has the old format's size.
gboolean SetCaps(GstBaseSrc* src, GstCaps* caps) {
  SrcState& state = StateOf(src);
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, caps) || info.fps_n <= 0 || info.fps_d <= 0) {
    GST_ERROR_OBJECT(src, "caps it cannot produce: %" GST_PTR_FORMAT, caps);
    return FALSE;
  }
  state.info = info;
  state.negotiated = true;
  state.DropLast();
  return TRUE;
}

// From start to stop the element lends the wave map threads (see the
// overlay).
gboolean Start(GstBaseSrc* src) {
  SrcState& state = StateOf(src);
  if (!state.lending) vokhostkit::StartLendingThreads();
  state.lending = true;
  state.frames = 0;
  state.negotiated = false;
  state.DropLast();
  return TRUE;
}

gboolean Stop(GstBaseSrc* src) {
  SrcState& state = StateOf(src);
  state.DropLast();
  if (state.lending) vokhostkit::StopLendingThreads();
  state.lending = false;
  return TRUE;
}

gboolean IsSeekable(GstBaseSrc*) { return TRUE; }

// A seek starts counting frames at the one the segment's position falls in;
// the segment's stream time starts there too, so each frame keeps its time.
gboolean DoSeek(GstBaseSrc* src, GstSegment* segment) {
  SrcState& state = StateOf(src);
  // Refusing here fails the seek and leaves the frame counter where it was.
  if (segment->rate < 0) {
    GST_WARNING_OBJECT(src, "backward playback is not offered");
    return FALSE;
  }
  segment->time = segment->start;
  // The position is turned into a frame number, rounding down: 2 s at 25/1 is frame 50. Before
  // negotiation there is no rate to compute with, so counting starts at 0.
  state.frames = state.negotiated
      ? gst_util_uint64_scale(segment->position, guint64(state.info.fps_n), guint64(state.info.fps_d) * GST_SECOND)
      : 0;
  return TRUE;
}

// A live source's frame is due at its own timestamp on the clock.
void GetTimes(GstBaseSrc* src, GstBuffer* buffer, GstClockTime* start, GstClockTime* end) {
  *start = *end = GST_CLOCK_TIME_NONE;
  // With both times left at NONE the base class does not wait for the clock, so a source that is
  // not live runs as fast as downstream takes its frames.
  if (!gst_base_src_is_live(src)) return;
  GstClockTime pts = GST_BUFFER_PTS(buffer);
  if (!GST_CLOCK_TIME_IS_VALID(pts)) return;
  *start = pts;
  if (GST_BUFFER_DURATION_IS_VALID(buffer)) *end = pts + GST_BUFFER_DURATION(buffer);
}

gboolean Query(GstBaseSrc* src, GstQuery* query) {
  SrcState& state = StateOf(src);
  if (GST_QUERY_TYPE(query) == GST_QUERY_LATENCY && state.negotiated) {
    // A live frame is ready one frame's time after its instant. Frames are
    // painted when asked for, never captured and overwritten, so downstream
    // may hold them as long as it likes: no upper bound on the latency.
    GstClockTime latency = FrameTime(state.info, 1);
    gst_query_set_latency(query, gst_base_src_is_live(src), latency, GST_CLOCK_TIME_NONE);
    return TRUE;
  }
  return GST_BASE_SRC_CLASS(gst_vokflag_src_parent_class)->query(src, query);
}

// An interleaved frame says so, and which field comes first, as the
// frames of other interlaced sources do.
void MarkFields(const GstVideoInfo& info, GstBuffer* buffer) {
  if (GST_VIDEO_INFO_INTERLACE_MODE(&info) != GST_VIDEO_INTERLACE_MODE_INTERLEAVED) return;
  GST_BUFFER_FLAG_SET(buffer, GST_VIDEO_BUFFER_FLAG_INTERLACED);
  if (GST_VIDEO_INFO_FIELD_ORDER(&info) != GST_VIDEO_FIELD_ORDER_BOTTOM_FIELD_FIRST)
    GST_BUFFER_FLAG_SET(buffer, GST_VIDEO_BUFFER_FLAG_TFF);
}

// A new blank frame (BlankFrame: transparent black, or black at the range's
// black for formats without alpha) with the flag painted into it, lasting
// `duration` from `streamTime`: an interlaced frame's second field is
// painted half of it later.
GstBuffer* PaintedFrame(GstVokFlagSrc* self, GstClockTime streamTime, GstClockTime duration) {
  SrcState& state = *self->state;
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, state.info.size, nullptr);
  if (!buffer) return nullptr;
  GST_BUFFER_DURATION(buffer) = duration;
  MarkFields(state.info, buffer);
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &state.info, buffer, GST_MAP_WRITE)) {
    gst_buffer_unref(buffer);
    return nullptr;
  }
  vokgst::BlankFrame(frame);
  vokgst::PaintFrame(*state.session, frame, vokgst::FieldTimesOf(frame, streamTime));
  gst_video_frame_unmap(&frame);
  return buffer;
}

GstFlowReturn Create(GstPushSrc* push, GstBuffer** out) {
  GstVokFlagSrc* self = GST_VOKFLAG_SRC(push);
  GstBaseSrc* base = GST_BASE_SRC(push);
  SrcState& state = *self->state;
  if (!state.negotiated) {
    GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, (nullptr), ("no format was negotiated"));
    return GST_FLOW_NOT_NEGOTIATED;
  }
  GstClockTime pts = FrameTime(state.info, state.frames);
  GstClockTime next = FrameTime(state.info, state.frames + 1);
  GstClockTime streamTime = vokgst::StreamTime(base->segment, pts);
  if (GST_CLOCK_TIME_IS_VALID(streamTime)) gst_object_sync_values(GST_OBJECT(self), streamTime);

  GstBuffer* buffer = nullptr;
  if (state.last && state.session->Unchanged(state.info.width, state.info.height)) {
    // The same pixels again: share the memory, give the frame its own times.
    buffer = gst_buffer_copy(state.last);
  } else {
    state.DropLast();
    buffer = PaintedFrame(self, streamTime, next - pts);
    if (!buffer) {
      GST_ELEMENT_ERROR(self, RESOURCE, NO_SPACE_LEFT, ("Not enough memory for a frame of %d x %d",
                        state.info.width, state.info.height), (nullptr));
      return GST_FLOW_ERROR;
    }
    state.last = gst_buffer_ref(buffer);
  }
  GST_BUFFER_PTS(buffer) = pts;
  GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
  GST_BUFFER_DURATION(buffer) = next - pts;
  GST_BUFFER_OFFSET(buffer) = state.frames;
  GST_BUFFER_OFFSET_END(buffer) = state.frames + 1;
  ++state.frames;
  *out = buffer;
  return GST_FLOW_OK;
}

}  // namespace

static void gst_vokflag_src_class_init(GstVokFlagSrcClass* klass) {
  GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
  GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
  GstBaseSrcClass* base_class = GST_BASE_SRC_CLASS(klass);
  GstPushSrcClass* push_class = GST_PUSH_SRC_CLASS(klass);

  GST_DEBUG_CATEGORY_INIT(vokflag_src_debug, "vokflagsrc", 0, "flag source");
  gobject_class->set_property = SetProperty;
  gobject_class->get_property = GetProperty;
  gobject_class->finalize = Finalize;
  vokgst::InstallFlagProperties(gobject_class, GParamFlags(GST_PARAM_MUTABLE_PLAYING));
  // Liveness may change only up to the READY state, unlike the flag properties, which stay
  // adjustable while playing.
  g_object_class_install_property(gobject_class, kPropIsLive,
      g_param_spec_boolean("is-live", "Is live", "Produce frames at the clock's pace, as a live source",
                           FALSE, GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_READY)));

  gst_element_class_set_static_metadata(element_class, "Flag source", "Source/Video",
      "A flag of the flag library or a picture file on transparent black, flat or as a waving cloth",
      "VokFlag developers");
  gst_element_class_add_static_pad_template(element_class, &src_template);

  base_class->fixate = Fixate;
  base_class->set_caps = SetCaps;
  base_class->start = Start;
  base_class->stop = Stop;
  base_class->is_seekable = IsSeekable;
  base_class->do_seek = DoSeek;
  base_class->get_times = GetTimes;
  base_class->query = Query;
  push_class->create = Create;
}

static void gst_vokflag_src_init(GstVokFlagSrc* self) {
  // As in the overlay: GLib's own answer to memory running out.
  self->state = new (std::nothrow) SrcState;
  if (!self->state) g_error("vokflagsrc: out of memory");
  try {
    self->state->session = vokgst::NewSession(GST_ELEMENT(self));
  } catch (...) {
    g_error("vokflagsrc: out of memory");
  }
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
  gst_base_src_set_live(GST_BASE_SRC(self), FALSE);
}
