// The source's properties dialog: what OBS shows for each setting, in the
// language OBS runs in (data/locale).
#pragma once

#include <obs-module.h>

namespace vokobs {

// The dialog for a source whose settings are `settings` (null: a source not
// made yet, whose flag list is the default library's). Never null.
obs_properties_t* MakeSourceProperties(obs_data_t* settings);

// Fills the flag list with the flags of the library that `settings` names,
// labelled "ID  English name" and storing the identifier. A library that
// cannot be read gives one disabled line saying why; a stored identifier the
// library lacks stays listed, marked as missing, so it is not lost.
void FillFlagList(obs_property_t* list, obs_data_t* settings);

}  // namespace vokobs
