// The plug-in "vokflag": its two elements, registered when GStreamer loads
// libgstvokflag.so, and its debug category.
#include <gst/gst.h>

#include "adapters/gstreamer/PluginDebug.h"
#include "adapters/gstreamer/VokFlagOverlay.h"
#include "adapters/gstreamer/VokFlagSrc.h"
#include "hostkit/HostNotices.h"

// Defines the category PluginDebug.h declares extern, which GstFrames.cpp logs to as well.
GST_DEBUG_CATEGORY(vokflag_debug);
#define GST_CAT_DEFAULT vokflag_debug

namespace {

// The text goes through "%s" because a notice may contain percent signs.
void LogNotice(vokhostkit::NoticeKind kind, const char* text) {
  if (kind == vokhostkit::NoticeKind::Note)
    GST_INFO("%s", text);
  else
    GST_WARNING("%s", text);
}

// The debug category is set up before the elements are registered. A failed registration returns
// false, which makes GStreamer reject the plug-in. Rank none keeps both elements out of automatic
// plugging.
gboolean PluginInit(GstPlugin* plugin) {
  vokgst::StartPluginDebug();
  return gst_element_register(plugin, "vokflagoverlay", GST_RANK_NONE, GST_TYPE_VOKFLAG_OVERLAY) &&
         gst_element_register(plugin, "vokflagsrc", GST_RANK_NONE, GST_TYPE_VOKFLAG_SRC);
}

}  // namespace

void vokgst::StartPluginDebug() {
  // The category must exist before the sink is set, since LogNotice writes to it.
  GST_DEBUG_CATEGORY_INIT(vokflag_debug, "vokflag", 0, "flag plug-in: the flag library and what both elements share");
  vokhostkit::SetNoticeSink(LogNotice);
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, vokflag,
                  "Flags of the flag library, flat or waving, painted into video", PluginInit, VOK_VERSION,
                  "MIT/X11", "VokFlag", "Unknown package origin")
