// How the editors' tests run melt: with the build's frei0r plug-ins, and
// output and errors in one text, as a failure message shows them.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/RunProgram.h"

inline ProgramOptions WithPlugins() {
  ProgramOptions options;
  options.set = {{"FREI0R_PATH", VOK_FREI0R_PLUGIN_DIR}};
#ifdef VOK_HOST_TOOL_PRELOAD
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.set.push_back({"LD_PRELOAD", VOK_HOST_TOOL_PRELOAD});
  options.set.push_back({"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"});
  // melt opens every LADSPA plug-in it finds; the swh-plugins' start-up code
  // deadlocks in bindtextdomain under the sanitizer runtime, so it finds none.
  options.set.push_back({"LADSPA_PATH", VOK_BINARY_DIR "/no-ladspa-plugins"});
#endif
  options.errIntoOut = true;
  options.timeoutSeconds = 120;
  return options;
}
