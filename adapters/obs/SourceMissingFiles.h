// The source's files that are not where its settings say, for OBS's dialog
// of missing files (offered when a scene collection is loaded): the picture
// file and the library folder, each when it is set and not there. A new
// place chosen in the dialog becomes the setting.
#pragma once

#include <obs-module.h>

namespace vokobs {

// The missing picture and library of `source`; each entry's data is the
// setting's key, for `callback`, which OBS calls with the source's data and
// the new place. Never null.
obs_missing_files_t* ListMissingFiles(obs_source_t* source, obs_missing_file_cb callback);

// Stores `newPath` (UTF-8; "" when the user cleared the entry) under `key`
// and updates the source. For the library the folder is kept: a file
// chosen in OBS's file dialog (its INDEX.FLG, say) stands for the folder
// that holds it.
void ReplaceMissingFile(obs_source_t* source, const char* key, const char* newPath);

}  // namespace vokobs
