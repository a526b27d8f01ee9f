/*
 * Composes the two status lines of the properties dialog from the source's settings and the
 * canvas's last paint status. Each text is chosen by a run of early returns, so the order of the
 * tests decides which message wins when several would fit.
 */
#include "adapters/obs/SourceStatus.h"

#include "adapters/obs/SourceSettings.h"
#include "hostkit/FlagHost.h"
#include "hostkit/HostParams.h"
#include "hostkit/LibraryChoice.h"
#include "hostkit/LibraryUse.h"

namespace vokobs {

namespace {

const char* Key(int index) { return vokhostkit::ObsName(vokhostkit::HostParams()[size_t(index)]); }

std::string Text(const char* key) { return obs_module_text(key); }

}  // namespace

std::string LibraryInUseText(obs_data_t* settings) {
  // A picture file takes the library's place, so the library is not looked up at all.
  if (*SettingText(settings, Key(vokhostkit::kHostParamPicture))) return Text("LibraryInUse.Picture");
  const std::string library = SettingText(settings, Key(vokhostkit::kHostParamLibrary));
  const vokhostkit::LibraryUse use = vokhostkit::LibraryInUseFor(library);
  if (use.folder.empty()) return Text("LibraryInUse.None") + ": " + use.error;
  std::string line = Text("LibraryInUse") + ": " + use.folder;
  // Only an empty setting needs its origin told; a folder the user typed speaks for itself.
  if (library.empty())
    line += " (" + Text(vokhostkit::LibraryChosen(library) ? "LibraryInUse.Configured" : "LibraryInUse.Sample") + ")";
  if (use.failed) return line + ". " + Text("LibraryInUse.Failed");
  // A folder that is given is used whether or not a library is there.
  std::string unreadable;
  // The returned flags are dropped: the call is made for the error it leaves when the index cannot
  // be read.
  vokhostkit::ListLibraryFlags(use.folder, unreadable);
  if (!unreadable.empty()) line += ". " + Text("LibraryUnreadable") + ": " + unreadable;
  return line;
}

std::string PaintStatusText(const FlagCanvas::Status& status, bool& warning) {
  warning = false;
  // A status that was never tried or is no longer current says nothing about the present settings,
  // so both come before the result. Only a current, failed paint sets the warning.
  if (!status.tried) return Text("PaintStatus.NotShown");
  if (!status.current) return Text("PaintStatus.Changed");
  if (status.painted) return Text("PaintStatus.Painted");
  warning = true;
  return Text("PaintStatus.NotPainted") + ": " + status.reason;
}

void AddStatusLines(obs_properties_t* props, obs_data_t* settings, const FlagCanvas::Status& status) {
  obs_properties_add_text(props, kLibraryInUseProperty, LibraryInUseText(settings).c_str(), OBS_TEXT_INFO);
  bool warning = false;
  const std::string paint = PaintStatusText(status, warning);
  obs_property_t* line = obs_properties_add_text(props, kPaintStatusProperty, paint.c_str(), OBS_TEXT_INFO);
  obs_property_text_set_info_type(line, warning ? OBS_TEXT_INFO_WARNING : OBS_TEXT_INFO_NORMAL);
}

}  // namespace vokobs
