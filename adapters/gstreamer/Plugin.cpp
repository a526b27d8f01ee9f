// The plug-in "vokflag": its two elements, registered when GStreamer loads
// libgstvokflag.so.
#include <gst/gst.h>

#include "adapters/gstreamer/VokFlagOverlay.h"
#include "adapters/gstreamer/VokFlagSrc.h"


namespace {

gboolean PluginInit(GstPlugin* plugin) {
  return gst_element_register(plugin, "vokflagoverlay", GST_RANK_NONE, GST_TYPE_VOKFLAG_OVERLAY) &&
         gst_element_register(plugin, "vokflagsrc", GST_RANK_NONE, GST_TYPE_VOKFLAG_SRC);
}

}  // namespace

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, vokflag,
                  "Flags of the flag library, flat or waving, painted into video", PluginInit, VOK_VERSION,
                  "MIT/X11", "VokFlag", "Unknown package origin")
