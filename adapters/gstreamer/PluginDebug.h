// The plug-in's own debug category, "vokflag": what both elements share
// (the element warning of a flag that cannot be painted) and the host kit's
// notices (the sample library is used, the library could not be opened, the
// module's own message then), which belong to the process rather than to
// one element. Each element has a category of its own as well, named after
// it. GST_DEBUG=vokflag*:5 shows all three.
#pragma once

#include <gst/gst.h>

GST_DEBUG_CATEGORY_EXTERN(vokflag_debug);

namespace vokgst {

// Registers the category and routes the host kit's notices into it
// (notes as INFO, trouble as WARNING) instead of stderr: a GStreamer program
// writes only what its debug log is asked for. Called once from plugin_init.
void StartPluginDebug();

}  // namespace vokgst
