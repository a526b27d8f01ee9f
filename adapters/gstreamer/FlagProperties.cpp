/*
 * Describes the flag settings to GObject and moves them between GValues and a FlagValues. An
 * element calls InstallFlagProperties while its class is set up; from then on GObject checks an
 * incoming value against the installed range before the element's handler passes it to
 * SetFlagProperty, which therefore stores it without checks of its own. The same ids tie the
 * install calls to both switches, so a new property needs an entry in each of the three. No lock
 * is taken here, and BoxIn turns the stored sides into a real box only at paint time.
 */
#include "adapters/gstreamer/FlagProperties.h"

namespace vokgst {

namespace {

// The enum values are the host kit's own: PictureFit and MIXMODE.
const GEnumValue kFitValues[] = {
    {int(PictureFit::Stretch), "Fill the box", "stretch"},
    {int(PictureFit::Contain), "Keep the picture's shape, as large as fits in the box, centred", "contain"},
    {0, nullptr, nullptr},
};

// GLib reads the table up to the entry with null names and keeps a pointer to it rather than a
// copy, so it must end that way and live as long as the process.
const GEnumValue kMixValues[] = {
    {MIXMODE_OVER, "The flag over the frame", "over"},
    {MIXMODE_UNDER, "The frame over the flag", "under"},
    {MIXMODE_REPLACE, "The flag replaces the frame's pixels", "replace"},
    {0, nullptr, nullptr},
};

// A GValue may hold a null string, the default of picture and library, and a std::string must not
// be built from null. Null and empty thus become the same stored value.
std::string StringOf(const GValue* value) {
  const gchar* text = g_value_get_string(value);
  return text ? text : "";
}

}  // namespace

// A side of 0 takes the whole frame side without subtracting the position: x = 100 with width 0 in
// a frame 1280 wide gives a box from 100 to 1380. Negative positions pass through unclipped.
vokhostkit::PixelBox FlagValues::BoxIn(int frameWidth, int frameHeight) const {
  vokhostkit::PixelBox box;
  box.left = x;
  box.top = y;
  box.width = width > 0 ? width : frameWidth;
  box.height = height > 0 ? height : frameHeight;
  return box;
}

// The static local registers the type once, even when two threads ask first at the same moment;
// GLib refuses a second registration under the same name.
GType FitEnumType() {
  static GType type = g_enum_register_static("GstVokFlagFit", kFitValues);
  return type;
}

GType MixEnumType() {
  static GType type = g_enum_register_static("GstVokFlagMix", kMixValues);
  return type;
}

void InstallFlagProperties(GObjectClass* klass, GParamFlags extraFlags) {
  // Defaults are read from a fresh FlagValues, so what is advertised matches what a new element
  // holds. GLib copies the default string, so this local may go away, but G_PARAM_STATIC_STRINGS
  // makes it keep the pointers to name, nick and blurb: those must stay literals.
  const FlagValues defaults;
  // Strings cannot be driven by a control binding; every other property
  // can, and is synchronised to the stream time of each buffer.
  const auto plain = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | extraFlags);
  const auto controllable = GParamFlags(plain | GST_PARAM_CONTROLLABLE);
  g_object_class_install_property(klass, kPropFlag,
      g_param_spec_string("flag", "Flag", "Identifier of the library flag to paint (used when picture is empty)",
                          defaults.settings.flag.c_str(), plain));
  g_object_class_install_property(klass, kPropPicture,
      g_param_spec_string("picture", "Picture", "A picture file painted instead of the library flag",
                          nullptr, plain));
  g_object_class_install_property(klass, kPropLibrary,
      g_param_spec_string("library", "Library",
                          "Folder of the flag library (empty: the configured one, else the sample library); "
                          "the first folder a process asks for is used by all its elements",
                          nullptr, plain));
  g_object_class_install_property(klass, kPropX,
      g_param_spec_int("x", "X", "Left edge of the flag's box, in pixels from the frame's left (negative: partly outside)",
                       -kMaxOffset, kMaxOffset, defaults.x, controllable));
  g_object_class_install_property(klass, kPropY,
      g_param_spec_int("y", "Y", "Top edge of the flag's box, in pixels from the frame's top (negative: partly outside)",
                       -kMaxOffset, kMaxOffset, defaults.y, controllable));
  g_object_class_install_property(klass, kPropWidth,
      g_param_spec_int("width", "Width", "Width of the flag's box in pixels (0: the frame's width)",
                       0, kMaxSide, defaults.width, controllable));
  g_object_class_install_property(klass, kPropHeight,
      g_param_spec_int("height", "Height", "Height of the flag's box in pixels (0: the frame's height)",
                       0, kMaxSide, defaults.height, controllable));
  g_object_class_install_property(klass, kPropWave,
      g_param_spec_boolean("wave", "Wave", "Paint a waving cloth instead of a flat picture",
                           defaults.settings.wave, controllable));
  g_object_class_install_property(klass, kPropSpeed,
      g_param_spec_double("speed", "Speed",
                          "Wave cycles per second of a waving flag, on the stream's time (0: the cloth stands still; "
                          "negative: the folds run back to the pole)",
                          -kMaxSpeed, kMaxSpeed, defaults.settings.speed, controllable));
  // The default must be a number found in the enum's table, or GLib rejects the property.
  g_object_class_install_property(klass, kPropFit,
      g_param_spec_enum("fit", "Fit", "How the picture meets its box", FitEnumType(),
                        int(defaults.settings.fit), controllable));
  g_object_class_install_property(klass, kPropMix,
      g_param_spec_enum("mix", "Mix", "How the flag's pixels meet the frame's", MixEnumType(),
                        defaults.settings.mix, controllable));
}

// An unknown id leaves the values untouched, so the caller can release its lock first and warn
// afterwards.
bool SetFlagProperty(FlagValues& values, guint id, const GValue* value) {
  vokhostkit::FlagSettings& s = values.settings;
  switch (id) {
    case kPropFlag: s.flag = StringOf(value); return true;
    case kPropPicture: s.picture = StringOf(value); return true;
    case kPropLibrary: s.library = StringOf(value); return true;
    case kPropX: values.x = g_value_get_int(value); return true;
    case kPropY: values.y = g_value_get_int(value); return true;
    case kPropWidth: values.width = g_value_get_int(value); return true;
    case kPropHeight: values.height = g_value_get_int(value); return true;
    case kPropWave: s.wave = g_value_get_boolean(value) != FALSE; return true;
    case kPropSpeed: s.speed = g_value_get_double(value); return true;
    // No range check is needed before the cast: GObject has already replaced a number outside the
    // enum's table with the default.
    case kPropFit: s.fit = PictureFit(g_value_get_enum(value)); return true;
    case kPropMix: s.mix = MIXMODE(g_value_get_enum(value)); return true;
    default: return false;
  }
}

// g_value_set_string copies the text, so the result stays good after the caller unlocks. A string
// that was set to null reads back as empty.
bool GetFlagProperty(const FlagValues& values, guint id, GValue* value) {
  const vokhostkit::FlagSettings& s = values.settings;
  switch (id) {
    case kPropFlag: g_value_set_string(value, s.flag.c_str()); return true;
    case kPropPicture: g_value_set_string(value, s.picture.c_str()); return true;
    case kPropLibrary: g_value_set_string(value, s.library.c_str()); return true;
    case kPropX: g_value_set_int(value, values.x); return true;
    case kPropY: g_value_set_int(value, values.y); return true;
    case kPropWidth: g_value_set_int(value, values.width); return true;
    case kPropHeight: g_value_set_int(value, values.height); return true;
    case kPropWave: g_value_set_boolean(value, s.wave); return true;
    case kPropSpeed: g_value_set_double(value, s.speed); return true;
    case kPropFit: g_value_set_enum(value, int(s.fit)); return true;
    case kPropMix: g_value_set_enum(value, s.mix); return true;
    default: return false;
  }
}

}  // namespace vokgst
