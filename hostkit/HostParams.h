// The flag's host parameters, written once: each row says what every host
// needs to offer the parameter (name, type, default, range, a line of help,
// the choices) and, where a host's convention differs, that host's facet:
// GStreamer's property name, nick, blurb and pixel range; OBS's locale key
// and slider range; an editor's title and the unit it shows. The frei0r
// plug-ins, the GStreamer elements and the OBS source register theirs from
// this table, the flag session (FlagSession.h) reads every host's values by
// it, and the editors' files, the plug-ins' manual page and the README's
// tables are made from it or checked against it.
#pragma once

#include <span>
#include <string>

namespace vokhostkit {

struct FlagSettings;

enum class HostParamType {
  Bool,    // on or off
  Number,  // a double within [min, max]
  Text,    // free text (an identifier)
  Choice,  // one of `choices`
  File,    // a picture file's path
  Folder,  // a folder's path
};

// How a host gives the flag's box (left, top, width, height).
enum class BoxUnit {
  Fraction,  // fractions of the frame's width and height (frei0r)
  Pixels,    // whole pixels of the frame; a side of 0 is the frame's (GStreamer)
  Source,    // the source's own size in pixels: the flag fills it (OBS)
};

// One of a Choice's names with the host kit's value for it (the MIXMODE or
// PictureFit, which GStreamer's enum registers) and how it is shown.
struct HostChoice {
  const char* name;    // "over": what every host stores
  int value;           // the host kit's value, GStreamer's enum value
  const char* title;   // an editor's and GStreamer's words for it
  const char* obsKey;  // OBS's locale key for it; null where OBS does not offer the parameter
};

// GStreamer's facet. A parameter of the box is an integer property in
// pixels there; every other one keeps the row's type, default and range.
struct GstFacet {
  bool offered = true;
  const char* name = nullptr;   // the property's name when it is not the row's ("x" for left)
  const char* nick = nullptr;   // the property's nick
  const char* blurb = nullptr;  // null: the row's help
  bool pixels = false;          // an integer in pixels, with the range and default below
  int min = 0, max = 0, pixelDefault = 0;
  const char* enumName = nullptr;  // a Choice's registered enum type
};

// OBS's facet.
struct ObsFacet {
  bool offered = false;
  const char* setting = nullptr;  // the settings key when it is not the row's name ("width" for box_width)
  const char* key = nullptr;  // locale key of the label; key + ".Help" the description when `help`
  bool help = false;
  // A Number's slider (min, max, step), or the source's side in pixels for
  // width and height (an integer field, min and max, and the default).
  double min = 0, max = 0, step = 0;
  bool sourceSide = false;
  int sideDefault = 0;
};

// An editor's facet (Kdenlive, MLT, Shotcut): a title and, for a number,
// the unit it is shown in (`factor` times the value) with the range in it.
struct EditorFacet {
  const char* title;
  double factor = 1, min = 0, max = 0;
  const char* suffix = "";
  int decimals = 0;
};

struct HostParam {
  const char* name;          // "flag", "wave", "left", ...
  HostParamType type;
  const char* help;          // one line, for a host's tooltip or description
  const char* textDefault;   // Text, Choice, File, Folder: the default ("" for none)
  double numberDefault;      // Bool (0 or 1) and Number: the default
  double min, max;           // Number: the range a host offers (any value is taken, see FlagSession)
  const char* const* choices;  // Choice: null-terminated names, the default first
  const HostChoice* choiceFacets;  // Choice: the same names, in the same order, with values and titles
  bool box;                  // one of left, top, width, height: its unit is the host's BoxUnit
  // Puts the value (the number, or the text, as the row's type has it) into
  // the flag's settings, which the painter reads; null for the box, which
  // the session turns into pixels in the host's unit.
  void (*toSettings)(FlagSettings& settings, double number, const std::string& text);
  EditorFacet editor;
  GstFacet gst;
  ObsFacet obs;
};

// Hosts such as ffmpeg pass frei0r parameters by position and cannot skip
// one, so the order is part of the interface: flag, wave, left, top,
// box_width, box_height, mix, picture, library, speed, fit; new ones go
// after the others.
std::span<const HostParam> HostParams();

// The entry named `name`; null for any other name (or null).
const HostParam* FindHostParam(const char* name);

// The row's position in HostParams(); -1 for a name no row has.
int HostParamIndex(const char* name);

// True when a host may set the parameter to `text`: any text for Text, File
// and Folder, one of the names in any letter case for Choice; false for
// Bool and Number, which are not texts, and for null.
bool HostParamAccepts(const HostParam& param, const char* text);

// The choice of a Choice row named `text` in any letter case; null for any
// other text, null, or a row that is not a Choice.
const HostChoice* FindHostChoice(const HostParam& param, const char* text);

// True when the two names (not null) are the same with ASCII letters folded
// to one case, whatever the host's locale: how every choice's name is read.
bool SameHostName(const char* a, const char* b);

// The name GStreamer gives the row's property.
inline const char* GstName(const HostParam& p) { return p.gst.name ? p.gst.name : p.name; }

// The key OBS stores the row's value under in a source's settings.
inline const char* ObsName(const HostParam& p) { return p.obs.setting ? p.obs.setting : p.name; }

// The positions, for hosts that switch on them; HostParams() holds them in
// this order.
enum HostParamIndexes {
  kHostParamFlag = 0,
  kHostParamWave,
  kHostParamLeft,
  kHostParamTop,
  kHostParamWidth,
  kHostParamHeight,
  kHostParamMix,
  kHostParamPicture,
  kHostParamLibrary,
  kHostParamSpeed,
  kHostParamFit,
  kHostParamCount
};

}  // namespace vokhostkit
