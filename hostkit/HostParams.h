// The flag's host parameters, written once: name, type, default, range and a
// line of help each. The frei0r plug-ins register theirs from this table, the
// OBS source and the GStreamer elements name theirs after it, and the
// editors' description files (Kdenlive, MLT, the manual page) are to be made
// from it at build time.
#pragma once

#include <span>

namespace vokhostkit {

enum class HostParamType {
  Bool,    // on or off
  Number,  // a double within [min, max]
  Text,    // free text (an identifier)
  Choice,  // one of `choices`
  File,    // a picture file's path
  Folder,  // a folder's path
};

struct HostParam {
  const char* name;          // "flag", "wave", "left", ...
  HostParamType type;
  const char* help;          // one line, for a host's tooltip or description
  const char* textDefault;   // Text, Choice, File, Folder: the default ("" for none)
  double numberDefault;      // Bool (0 or 1) and Number: the default
  double min, max;           // Number: the range as frei0r hosts see it
  const char* const* choices;  // Choice: null-terminated names, the default first
};

// Hosts such as ffmpeg pass frei0r parameters by position and cannot skip
// one, so the order is part of the interface: flag, wave, left, top, width,
// height, mix, picture, library, speed, fit; new ones go after the others.
std::span<const HostParam> HostParams();

// The entry named `name`; null for any other name (or null).
const HostParam* FindHostParam(const char* name);

// True when a host may set the parameter to `text`: any text for Text, File
// and Folder, one of the names in any letter case for Choice; false for
// Bool and Number, which are not texts, and for null.
bool HostParamAccepts(const HostParam& param, const char* text);

// True when the two names (not null) are the same with ASCII letters folded
// to one case, whatever the host's locale: how every choice's name is read.
bool SameHostName(const char* a, const char* b);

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
