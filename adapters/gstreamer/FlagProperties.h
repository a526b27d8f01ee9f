// The flag properties both elements have, declared once: name, nick, blurb,
// range, default and flags of each, the two enum types, and the values one
// element holds. The elements install these on their class and hand their
// property calls here; nothing here paints.
#pragma once

#include <gst/gst.h>

#include "hostkit/FlagHost.h"

namespace vokgst {

// The property ids the table takes, from 1; an element numbers its own
// properties from kFlagPropertyEnd on.
enum FlagPropertyId : guint {
  kPropFlag = 1,
  kPropPicture,
  kPropLibrary,
  kPropX,
  kPropY,
  kPropWidth,
  kPropHeight,
  kPropWave,
  kPropSpeed,
  kPropFit,
  kPropMix,
  kFlagPropertyEnd
};

// The limits of the box properties: well beyond any frame in use, and small
// enough that every sum of position and side stays inside 32 bits.
constexpr gint kMaxOffset = 1 << 20;
constexpr gint kMaxSide = 1 << 20;
// Wave cycles per second either way; far beyond what shows as a wave.
constexpr gdouble kMaxSpeed = 1000.0;

// What one element holds: the host kit's settings of the flag and its box in
// pixels of the frame (a width or height of 0 stands for the frame's).
struct FlagValues {
  vokhostkit::FlagSettings settings;
  gint x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FlagValues&) const = default;

  // The box in a frame of that size: 0 for a side means the frame's side.
  vokhostkit::PixelBox BoxIn(int frameWidth, int frameHeight) const;
};

// The enum types of `fit` (nicks contain, stretch) and `mix` (over, under,
// replace), registered on first use.
GType FitEnumType();
GType MixEnumType();

// Installs the flag properties on an element class, with `extraFlags` (such
// as GST_PARAM_MUTABLE_PLAYING) added to each.
void InstallFlagProperties(GObjectClass* klass, GParamFlags extraFlags);

// Stores a property of the table into `values`; false for an id outside it.
// The caller holds the object's lock.
bool SetFlagProperty(FlagValues& values, guint id, const GValue* value);
// Reads a property of the table from `values`; false for an id outside it.
bool GetFlagProperty(const FlagValues& values, guint id, GValue* value);

}  // namespace vokgst
