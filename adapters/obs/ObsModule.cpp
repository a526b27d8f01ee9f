// The plug-in's entry points as OBS Studio loads it: the module's name and
// locale, and the flag source registered at load.
#include <obs-module.h>

#include "adapters/obs/FlagSource.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("vokflag-obs", "en-US")

MODULE_EXPORT const char* obs_module_name(void) { return "vokflag-obs"; }

MODULE_EXPORT const char* obs_module_description(void) { return obs_module_text("Description"); }

bool obs_module_load(void) {
  obs_register_source(&vokobs::FlagSourceInfo());
  return true;
}
