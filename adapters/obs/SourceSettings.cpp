/*
 * Carries the source's settings between OBS's store and the canvas. Defaults are taken from
 * freshly constructed FlagSettings and CanvasConfig objects, so a default changed there changes
 * here too; ConfigFromSettings reads the same keys back into a CanvasConfig.
 */
#include "adapters/obs/SourceSettings.h"

#include <algorithm>

namespace vokobs {

void SetSourceDefaults(obs_data_t* settings) {
  const vokhostkit::FlagSettings flag;
  obs_data_set_default_string(settings, kKeyLibrary, flag.library.c_str());
  obs_data_set_default_string(settings, kKeyFlag, flag.flag.c_str());
  obs_data_set_default_string(settings, kKeyPicture, flag.picture.c_str());
  obs_data_set_default_bool(settings, kKeyWave, flag.wave);
  obs_data_set_default_double(settings, kKeySpeed, flag.speed);
  obs_data_set_default_string(settings, kKeyFit, flag.fit == PictureFit::Stretch ? kFitStretch : kFitContain);
  const CanvasConfig canvas;
  obs_data_set_default_int(settings, kKeyWidth, canvas.width);
  obs_data_set_default_int(settings, kKeyHeight, canvas.height);
}

namespace {

// Clamped as long long, before narrowing, so a huge stored number cannot wrap into range: 0 gives
// 1, 10000 gives 8192, and 4294967297 gives 8192 rather than 1.
int Side(obs_data_t* settings, const char* key) {
  return int(std::clamp<long long>(obs_data_get_int(settings, key), 1, kMaxSide));
}

}  // namespace

// The text belongs to the settings object, so callers copy it into a std::string before the
// settings can change.
const char* SettingText(obs_data_t* settings, const char* key) {
  const char* text = settings ? obs_data_get_string(settings, key) : nullptr;
  return text ? text : "";
}

CanvasConfig ConfigFromSettings(obs_data_t* settings) {
  CanvasConfig config;
  config.flag.library = SettingText(settings, kKeyLibrary);
  config.flag.flag = SettingText(settings, kKeyFlag);
  config.flag.picture = SettingText(settings, kKeyPicture);
  config.flag.wave = obs_data_get_bool(settings, kKeyWave);
  config.flag.speed = obs_data_get_double(settings, kKeySpeed);
  config.flag.fit = PictureFitFromName(SettingText(settings, kKeyFit)).value_or(PictureFit::Contain);
  config.width = Side(settings, kKeyWidth);
  config.height = Side(settings, kKeyHeight);
  return config;
}

}  // namespace vokobs
