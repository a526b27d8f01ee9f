// The plug-in's entry points as OBS Studio loads it: the module's name and
// locale, the flag source registered at load, and the wave map's threads
// lent from load to unload.
#include <obs-module.h>

#include "adapters/obs/FlagSource.h"
#include "hostkit/LentThreads.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("vokflag-obs", "en-US")

MODULE_EXPORT const char* obs_module_name(void) { return "vokflag-obs"; }

MODULE_EXPORT const char* obs_module_description(void) { return obs_module_text("Description"); }

bool obs_module_load(void) {
  obs_register_source(&vokobs::FirstFlagSourceInfo());
  obs_register_source(&vokobs::FlagSourceInfo());
  vokhostkit::StartLendingThreads();
  return true;
}

// OBS unloads its plug-ins at shutdown, after every source is gone: the
// threads go back before the module may be unmapped.
void obs_module_unload(void) { vokhostkit::StopLendingThreads(); }
