// Two lines of text at the foot of the source's properties that say
// plainly what the source shows: which library paints its library flags,
// and what the last frame's paint gave (painted, or the reason it could
// not be). OBS shows an info property's description as its text; nothing
// is stored in the settings for them.
#pragma once

#include <obs-module.h>

#include <string>

#include "adapters/obs/FlagCanvas.h"

namespace vokobs {

// The properties' names.
inline constexpr const char* kLibraryInUseProperty = "library_in_use";
inline constexpr const char* kPaintStatusProperty = "paint_status";

// The library line for `settings`, in OBS's language: the picture file
// shown instead, or the folder whose flags are painted for the library
// setting (the process's library or one read apart: LibraryUse.h), whether
// it is the configured or the built-in sample one, and why its flags cannot
// be painted (it failed to open, its index cannot be read); or why there is
// none. Takes the module gate briefly and reads the library's index.
std::string LibraryInUseText(obs_data_t* settings);

// The paint line for `status`; `warning` is set when the flag is not
// painted.
std::string PaintStatusText(const FlagCanvas::Status& status, bool& warning);

// Adds both lines to `props`.
void AddStatusLines(obs_properties_t* props, obs_data_t* settings, const FlagCanvas::Status& status);

}  // namespace vokobs
