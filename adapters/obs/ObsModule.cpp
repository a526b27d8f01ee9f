// The plug-in's entry points as OBS Studio loads it: the module's name and
// locale, the flag source's versions registered at load, the host kit's
// notices sent to OBS's log, and the wave map's threads lent from load to
// unload.
#include <obs-module.h>

#include "adapters/obs/FlagSource.h"
#include "hostkit/HostNotices.h"
#include "hostkit/LentThreads.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("vokflag-obs", "en-US")

MODULE_EXPORT const char* obs_module_name(void) { return "vokflag-obs"; }

MODULE_EXPORT const char* obs_module_description(void) { return obs_module_text("Description"); }

namespace {

// OBS's users read its log, not a terminal it has none of: what the host
// kit says beside a flag's reasons (which library opened, that none could
// be) goes there, with the plug-in's prefix as OBS's plug-ins write it.
void LogNotice(vokhostkit::NoticeKind kind, const char* text) {
  blog(kind == vokhostkit::NoticeKind::Note ? LOG_INFO : LOG_WARNING, "[vokflag-obs] %s", text);
}

}  // namespace

bool obs_module_load(void) {
  vokhostkit::SetNoticeSink(LogNotice);
  obs_register_source(&vokobs::FirstFlagSourceInfo());
  obs_register_source(&vokobs::FlagSourceInfo());
  vokhostkit::StartLendingThreads();
  return true;
}

// OBS unloads its plug-ins at shutdown, after every source is gone: the
// threads go back, and the notices to stderr, before the module may be
// unmapped.
void obs_module_unload(void) {
  vokhostkit::StopLendingThreads();
  vokhostkit::SetNoticeSink(nullptr);
}
