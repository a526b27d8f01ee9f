// The source's settings as OBS stores them (one obs_data_t per source, in
// the scene collection), their defaults, and what they mean to the canvas.
#pragma once

#include <obs-module.h>

#include "adapters/obs/FlagCanvas.h"

namespace vokobs {

// The keys, as scene collections store them.
inline constexpr const char* kKeyLibrary = "library";
inline constexpr const char* kKeyFlag = "flag";
inline constexpr const char* kKeyPicture = "picture";
inline constexpr const char* kKeyWave = "wave";
inline constexpr const char* kKeySpeed = "speed";
inline constexpr const char* kKeyFit = "fit";
inline constexpr const char* kKeyWidth = "width";
inline constexpr const char* kKeyHeight = "height";

// The stored values of `fit`.
inline constexpr const char* kFitContain = "contain";
inline constexpr const char* kFitStretch = "stretch";

// The largest side the source offers: a 4K canvas's width twice over.
inline constexpr int kMaxSide = 8192;

// Writes every key's default into `settings`: the host kit's defaults for the
// flag, and a 640 x 400 source.
void SetSourceDefaults(obs_data_t* settings);

// The text stored under `key`; "" when there is none (or no settings).
const char* SettingText(obs_data_t* settings, const char* key);

// The canvas the settings describe. Text that names no fit gives contain; a
// side outside 1..kMaxSide is clamped into it.
CanvasConfig ConfigFromSettings(obs_data_t* settings);

}  // namespace vokobs
