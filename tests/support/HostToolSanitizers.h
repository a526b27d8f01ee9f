// What a host tool needs to run over a sanitizer build's plug-ins. ffmpeg,
// melt and GStreamer's tools are not built with the sanitizers: they load
// the runtimes first (VOK_HOST_TOOL_PRELOAD, given by the build to the test
// programs that run them), their own leaks are not ours to report, and
// they find no LADSPA plug-in, since the swh-plugins' start-up code
// deadlocks in gettext's lock under the sanitizer runtime. In a plain build
// this adds nothing.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/RunProgram.h"

inline void AddHostToolSanitizers(ProgramOptions& options) {
#ifdef VOK_HOST_TOOL_PRELOAD
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.set.push_back({"LD_PRELOAD", VOK_HOST_TOOL_PRELOAD});
  options.set.push_back({"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"});
  options.set.push_back({"LADSPA_PATH", VOK_BINARY_DIR "/no-ladspa-plugins"});
#else
  (void)options;
#endif
}
