// vokflagsrc: the flag on transparent black, BGRA with alpha at the size and
// rate downstream asks for (1280x720 at 25 frames a second when it leaves
// them open). Frames are timed from 0 like any other video source, and the
// moving wave follows their stream time, so a seek to an instant gives the
// frame a run from the start gives there. With is-live the frames come at
// the clock's pace. A still flag is painted once: every frame after it
// shares that memory until something changes.
#pragma once

#include <gst/base/gstpushsrc.h>

G_BEGIN_DECLS

#define GST_TYPE_VOKFLAG_SRC (gst_vokflag_src_get_type())
G_DECLARE_FINAL_TYPE(GstVokFlagSrc, gst_vokflag_src, GST, VOKFLAG_SRC, GstPushSrc)

G_END_DECLS
