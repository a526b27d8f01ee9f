/*
 * Builds GObject properties from the rows of the host parameter table and moves their values
 * between GValues and a flag session. InstallFlagProperties walks the table at class
 * initialisation; SetFlagProperty and GetFlagProperty later turn the property id back into a row
 * and a session index. Building, setting and getting each switch on the row's type, so a new type
 * or a changed representation has to be handled in all three. Choices are enum integers towards
 * GObject but names inside the session.
 */
#include "adapters/gstreamer/FlagProperties.h"

#include <vector>

namespace vokgst {

using vokhostkit::HostParam;
using vokhostkit::HostParams;
using vokhostkit::HostParamType;

namespace {

// GObject reserves property id 0, so id 1 is row 0. Ids from kFlagPropertyEnd on belong to the
// element and give null.
const HostParam* RowOf(guint id) {
  return id >= 1 && id < kFlagPropertyEnd ? &HostParams()[id - 1] : nullptr;
}

GParamSpec* PropertyOf(int index, GParamFlags plain) {
  const HostParam& p = HostParams()[size_t(index)];
  const char* name = vokhostkit::GstName(p);
  const char* blurb = p.gst.blurb ? p.gst.blurb : p.help;
  // Strings cannot be driven by a control binding; every other property
  // can, and is synchronised to the stream time of each buffer.
  const auto controllable = GParamFlags(plain | GST_PARAM_CONTROLLABLE);
  switch (p.type) {
    case HostParamType::Bool:
      return g_param_spec_boolean(name, p.gst.nick, blurb, p.numberDefault != 0, controllable);
    case HostParamType::Number:
      // A pixel row is an integer property with the facet's own range and default; any other
      // number keeps the table's range as a double.
      if (p.gst.pixels)
        return g_param_spec_int(name, p.gst.nick, blurb, p.gst.min, p.gst.max, p.gst.pixelDefault, controllable);
      return g_param_spec_double(name, p.gst.nick, blurb, p.min, p.max, p.numberDefault, controllable);
    case HostParamType::Choice:
      // The row's default text must name one of its choices, because the entry found is
      // dereferenced at once.
      return g_param_spec_enum(name, p.gst.nick, blurb, ChoiceEnumType(index),
                               vokhostkit::FindHostChoice(p, p.textDefault)->value, controllable);
    default:
      return g_param_spec_string(name, p.gst.nick, blurb, *p.textDefault ? p.textDefault : nullptr, plain);
  }
}

}  // namespace

// GLib keeps the pointer to the value array instead of copying it, so the vectors are static and
// must not grow once their type is registered.
GType ChoiceEnumType(int index) {
  static GType types[vokhostkit::kHostParamCount] = {};
  static std::vector<GEnumValue> values[vokhostkit::kHostParamCount];
  if (index < 0 || index >= vokhostkit::kHostParamCount) return 0;
  const HostParam& p = HostParams()[size_t(index)];
  if (p.type != HostParamType::Choice) return 0;
  // Class initialisation runs once per type under GLib's own lock, and the
  // elements ask for these there first.
  if (!types[index]) {
    for (int i = 0; p.choices[i]; ++i)
      values[index].push_back({p.choiceFacets[i].value, p.choiceFacets[i].title, p.choiceFacets[i].name});
    // GLib finds the end of the array by this entry's null names.
    values[index].push_back({0, nullptr, nullptr});
    types[index] = g_enum_register_static(p.gst.enumName, values[index].data());
  }
  return types[index];
}

void InstallFlagProperties(GObjectClass* klass, GParamFlags extraFlags) {
  const auto plain = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | extraFlags);
  for (int i = 0; i < vokhostkit::kHostParamCount; ++i) {
    // A row that is not offered leaves a gap in the ids: without row 3 there is no id 4, and row 4
    // still has id 5.
    if (!HostParams()[size_t(i)].gst.offered) continue;
    g_object_class_install_property(klass, guint(i) + 1, PropertyOf(i, plain));
    if (GType type = ChoiceEnumType(i)) gst_type_mark_as_plugin_api(type, GstPluginAPIFlags(0));
  }
}

bool SetFlagProperty(vokhostkit::FlagSession& session, guint id, const GValue* value) {
  const HostParam* p = RowOf(id);
  if (!p) return false;
  const int index = int(id) - 1;
  switch (p->type) {
    case HostParamType::Bool: session.SetNumber(index, g_value_get_boolean(value) ? 1.0 : 0.0); break;
    case HostParamType::Number:
      session.SetNumber(index, p->gst.pixels ? double(g_value_get_int(value)) : g_value_get_double(value));
      break;
    case HostParamType::Choice: {
      const int chosen = g_value_get_enum(value);
      // The session is given the name belonging to the enum integer. A value that matches no
      // choice changes nothing, yet the call still returns true because the id was valid.
      for (int i = 0; p->choices[i]; ++i)
        if (p->choiceFacets[i].value == chosen) session.SetText(index, p->choiceFacets[i].name);
      break;
    }
    default: session.SetText(index, g_value_get_string(value)); break;
  }
  return true;
}

bool GetFlagProperty(const vokhostkit::FlagSession& session, guint id, GValue* value) {
  const HostParam* p = RowOf(id);
  if (!p) return false;
  const int index = int(id) - 1;
  switch (p->type) {
    case HostParamType::Bool: g_value_set_boolean(value, session.Number(index) != 0); break;
    case HostParamType::Number:
      // The cast drops any fraction, so a session value of 12.7 reads back as 12.
      if (p->gst.pixels) g_value_set_int(value, gint(session.Number(index)));
      else g_value_set_double(value, session.Number(index));
      break;
    case HostParamType::Choice:
      g_value_set_enum(value, vokhostkit::FindHostChoice(*p, session.Text(index).c_str())->value);
      break;
    default: g_value_set_string(value, session.Text(index).c_str()); break;
  }
  return true;
}

}  // namespace vokgst
