/*
 * Carries the offered rows of the host parameter table between OBS's settings and a flag session.
 * Writing defaults and reading values switch on the same row types, so a row is read back with the
 * OBS type its default was set in. A type handled differently in one of them must change in the
 * other too.
 */
#include "adapters/obs/SourceSettings.h"

namespace vokobs {

using vokhostkit::HostParam;
using vokhostkit::HostParams;
using vokhostkit::HostParamType;
using vokhostkit::ObsName;

void SetSourceDefaults(obs_data_t* settings) {
  for (const HostParam& p : HostParams()) {
    if (!p.obs.offered) continue;
    switch (p.type) {
      case HostParamType::Bool: obs_data_set_default_bool(settings, ObsName(p), p.numberDefault != 0); break;
      case HostParamType::Number:
        if (p.obs.sourceSide) obs_data_set_default_int(settings, ObsName(p), p.obs.sideDefault);
        else obs_data_set_default_double(settings, ObsName(p), p.numberDefault);
        break;
      // Every type that is neither a bool nor a number is kept as a string.
      default: obs_data_set_default_string(settings, ObsName(p), p.textDefault); break;
    }
  }
}

void SetLinearAlphaDefault(obs_data_t* settings) { obs_data_set_default_bool(settings, kLinearAlphaSetting, false); }

const char* SettingText(obs_data_t* settings, const char* key) {
  const char* text = settings ? obs_data_get_string(settings, key) : nullptr;
  return text ? text : "";
}

void ApplySettings(obs_data_t* settings, vokhostkit::FlagSession& session) {
  session.Change([&] {
    // The loop goes by index because the session addresses its parameters by their place in the
    // table.
    for (int i = 0; i < vokhostkit::kHostParamCount; ++i) {
      const HostParam& p = HostParams()[size_t(i)];
      if (!p.obs.offered) continue;
      switch (p.type) {
        case HostParamType::Bool: session.SetNumber(i, obs_data_get_bool(settings, ObsName(p)) ? 1.0 : 0.0); break;
        case HostParamType::Number:
          session.SetNumber(i, p.obs.sourceSide ? double(obs_data_get_int(settings, ObsName(p)))
                                                : obs_data_get_double(settings, ObsName(p)));
          break;
        default: session.SetText(i, SettingText(settings, ObsName(p))); break;
      }
    }
  });
}

}  // namespace vokobs
