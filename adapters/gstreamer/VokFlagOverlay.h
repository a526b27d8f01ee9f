// vokflagoverlay: paints the flag into each frame in place, on BGRA, BGRx,
// RGBA and RGBx video (videoconvert steps in for any other format). Every
// property but the strings may be driven by a control binding; bindings are
// synchronised to each buffer's stream time, which is also the moving
// wave's clock, so a seek or a loop paints each frame as the first pass did.
#pragma once

#include <gst/video/gstvideofilter.h>

G_BEGIN_DECLS

#define GST_TYPE_VOKFLAG_OVERLAY (gst_vokflag_overlay_get_type())
G_DECLARE_FINAL_TYPE(GstVokFlagOverlay, gst_vokflag_overlay, GST, VOKFLAG_OVERLAY, GstVideoFilter)

G_END_DECLS
