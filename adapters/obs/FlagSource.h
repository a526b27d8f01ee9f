// The flag as an OBS video source. It paints on the CPU in video_tick, for
// the frame's own time, and uploads in video_render, so each frame shows the
// flag painted for it; a still flag is painted and uploaded only when a
// setting or its picture file changes.
//
// Its source info is versioned as OBS's own sources are. A scene collection
// stores a source's "id" and "versioned_id" (the id with "_vN" for a version
// N from 2 on; the first version has none) and loads each source with the
// info registered under its versioned id. Settings at their default are not
// stored, so what a version does by default is part of the scenes made with
// it. The first version stays registered, marked obsolete (OBS no longer
// offers it for new sources), so a scene saved with it loads and looks as it
// was made; new sources are the current version.
#pragma once

#include <obs-module.h>

namespace vokobs {

// The source's id, as scene collections store it under "id".
inline constexpr const char* kSourceId = "vokflag_source";
// The current version and the id OBS registers it under, "versioned_id" in
// a scene collection: sRGB-aware (its edges blended on linear light, as
// OBS's image source blends them), with the image source's linear alpha.
inline constexpr uint32_t kSourceVersion = 2;
inline constexpr const char* kSourceVersionedId = "vokflag_source_v2";

// The current source's description for obs_register_source; lives for the
// process.
const obs_source_info& FlagSourceInfo();

// The first version's, obsolete: drawn with OBS's default blend on the sRGB
// values, as the scenes saved with it were made.
const obs_source_info& FirstFlagSourceInfo();

}  // namespace vokobs
