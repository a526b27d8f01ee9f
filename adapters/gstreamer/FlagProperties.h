// The flag's properties as both elements have them: one GObject property
// per row of the host parameter table (hostkit/HostParams.h), named, ranged
// and described by the row and its GStreamer facet, the two choices as enum
// types, and the calls that hand a property's value to the element's flag
// session and back. Nothing here paints.
#pragma once

#include <gst/gst.h>

#include "hostkit/FlagSession.h"

namespace vokgst {

// A row's property id is its index + 1; an element numbers its own
// properties from kFlagPropertyEnd on.
inline constexpr guint kFlagPropertyEnd = guint(vokhostkit::kHostParamCount) + 1;

// The enum type of a Choice row (its GStreamer facet's name; nicks are the
// choices' names, values the host kit's), registered on first use; 0 for
// any other row.
GType ChoiceEnumType(int index);

// Installs a property per row GStreamer is offered, with `extraFlags` (such
// as GST_PARAM_MUTABLE_PLAYING) added to each; every one but the strings is
// controllable. Marks the enum types as the plug-in's API.
void InstallFlagProperties(GObjectClass* klass, GParamFlags extraFlags);

// Hands a property of the table to the session; false for an id outside it.
bool SetFlagProperty(vokhostkit::FlagSession& session, guint id, const GValue* value);
// Reads a property of the table from the session; false for an id outside it.
bool GetFlagProperty(const vokhostkit::FlagSession& session, guint id, GValue* value);

}  // namespace vokgst
