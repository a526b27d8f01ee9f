// The source's settings as OBS stores them (one obs_data_t per source, in
// the scene collection): a key per row of the host parameter table that OBS
// is offered, named as the row, with the row's default, handed to the
// source's flag session.
#pragma once

#include <obs-module.h>

#include "hostkit/FlagSession.h"

namespace vokobs {

// Writes every offered row's default into `settings` (a source's side: its
// OBS facet's default).
void SetSourceDefaults(obs_data_t* settings);

// OBS's own setting of the sRGB-aware source, beside the table's rows (the
// flag itself knows nothing of it): premultiply the picture's colours on
// linear light, under the key and with the default of OBS's image source,
// so that the flag and an image of it look alike with either choice.
inline constexpr const char* kLinearAlphaSetting = "linear_alpha";
void SetLinearAlphaDefault(obs_data_t* settings);

// The text stored under `key`; "" when there is none (or no settings).
const char* SettingText(obs_data_t* settings, const char* key);

// Hands every offered row's stored value to the session, as one change.
// The session checks them: a text naming no choice keeps the choice in
// force, a side outside OBS's range is taken at the nearest one.
void ApplySettings(obs_data_t* settings, vokhostkit::FlagSession& session);

}  // namespace vokobs
