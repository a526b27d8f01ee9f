// The flag as an OBS video source, "vokflag_source". It paints on the CPU in
// video_tick, for the frame's own time, and uploads in video_render, so each
// frame shows the flag painted for it; a still flag is painted and uploaded
// only when a setting or its picture file changes.
#pragma once

#include <obs-module.h>

namespace vokobs {

// The source's id, as scene collections store it.
inline constexpr const char* kSourceId = "vokflag_source";

// The source's description for obs_register_source; lives for the process.
const obs_source_info& FlagSourceInfo();

}  // namespace vokobs
