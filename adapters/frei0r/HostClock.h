// The frame time as the plug-ins' hosts pass it. The frei0r interface says
// seconds, and melt and GStreamer pass seconds, but ffmpeg's frei0r filter
// and source pass milliseconds. The caller's own code tells them apart.
#pragma once

namespace vokfrei0r {

// The host's `time` in seconds for a call of f0r_update made from `caller`
// (a return address): divided by 1000 when the caller lies in ffmpeg's
// filter library (or in a program named ffmpeg that has it built in), as
// it is otherwise.
double HostSeconds(double time, const void* caller);

}  // namespace vokfrei0r
