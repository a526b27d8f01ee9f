/*
 * Holds one table describing the settings a host can offer, with their types, defaults, slider
 * ranges and choices, and answers questions about it. A host lists the table or finds an entry by
 * name, then can test a text value against that entry.
 */
#include "hostkit/HostParams.h"

#include <cstring>

namespace vokhostkit {

namespace {
// The closing null ends the list: HostParamAccepts walks the choices until it meets one.
const char* const kMixNames[] = {"over", "under", "replace", nullptr};
const char* const kFitNames[] = {"contain", "stretch", nullptr};

// The ranges are what a host offers on a slider; the plug-ins take any
// value a host passes (a box partly outside the frame, a negative speed).
const HostParam kParams[] = {
    {"flag", HostParamType::Text, "Identifier of the library flag to paint (such as CHN)", "CHN", 0, 0, 0, nullptr},
    {"wave", HostParamType::Bool, "Paint the flag as a waving cloth instead of flat", "", 0, 0, 1, nullptr},
    {"left", HostParamType::Number, "Left edge of the flag, as a fraction of the frame width", "", 0.05, 0, 1, nullptr},
    {"top", HostParamType::Number, "Top edge of the flag, as a fraction of the frame height", "", 0.05, 0, 1, nullptr},
    {"width", HostParamType::Number, "Width of the flag, as a fraction of the frame width", "", 0.3, 0, 1, nullptr},
    {"height", HostParamType::Number, "Height of the flag, as a fraction of the frame height", "", 0.3, 0, 1, nullptr},
    {"mix", HostParamType::Choice, "How the flag meets the frame: over, under or replace", "over", 0, 0, 0, kMixNames},
    {"picture", HostParamType::File, "A picture file to paint instead of the library flag", "", 0, 0, 0, nullptr},
    {"library", HostParamType::Folder, "A flag library folder to use in this process", "", 0, 0, 0, nullptr},
    {"speed", HostParamType::Number, "Wave cycles per second of a waving flag; 0 keeps the cloth still", "", 0, -10, 10,
     nullptr},
    {"fit", HostParamType::Choice,
     "contain: the picture keeps its shape, centred in the box; stretch: it fills the box", "contain", 0, 0, 0,
     kFitNames},
};

}  // namespace

// Only A to Z are folded, whatever the locale; other bytes must match exactly. Neither pointer may
// be null.
bool SameHostName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const char x = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
    const char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
    if (x != y) return false;
  }
  // Both texts must end together: "over" against "overlay" leaves the loop with "lay" unread and
  // does not match.
  return !*a && !*b;
}

std::span<const HostParam> HostParams() { return std::span<const HostParam>(kParams); }

// Names must match in case, unlike choice values: "Mix" finds nothing, while "Over" is accepted as
// a value of "mix".
const HostParam* FindHostParam(const char* name) {
  if (!name) return nullptr;
  for (const HostParam& p : kParams)
    if (std::strcmp(p.name, name) == 0) return &p;
  return nullptr;
}

bool HostParamAccepts(const HostParam& param, const char* text) {
  if (!text || param.type == HostParamType::Bool || param.type == HostParamType::Number) return false;
  // Text, file and folder settings take any text, even an empty one; whether a path exists is not
  // checked here.
  if (param.type != HostParamType::Choice) return true;
  for (const char* const* c = param.choices; *c; ++c)
    if (SameHostName(*c, text)) return true;
  return false;
}

}  // namespace vokhostkit
