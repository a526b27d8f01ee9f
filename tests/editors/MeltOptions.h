// How the editors' tests run melt: with the build's frei0r plug-ins, and
// output and errors in one text, as a failure message shows them.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/HostToolSanitizers.h"
#include "tests/support/RunProgram.h"

inline ProgramOptions WithPlugins() {
  ProgramOptions options;
  options.set = {{"FREI0R_PATH", VOK_FREI0R_PLUGIN_DIR}};
  AddHostToolSanitizers(options);
  options.errIntoOut = true;
  options.timeoutSeconds = 120;
  return options;
}
