/*
 * Lists a source's set but absent files for OBS and writes back the place the user picks. Each
 * list entry carries a setting's key as its data, and that key later tells ReplaceMissingFile
 * which setting to change. Both directions take a reference to the source's settings and release
 * it before returning.
 */
#include "adapters/obs/SourceMissingFiles.h"

#include <util/platform.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "adapters/obs/SourceSettings.h"
#include "hostkit/HostParams.h"

namespace vokobs {

namespace {

const char* Key(int index) { return vokhostkit::ObsName(vokhostkit::HostParams()[size_t(index)]); }

void AddIfMissing(obs_missing_files_t* files, obs_source_t* source, obs_data_t* settings, const char* key,
                  obs_missing_file_cb callback) {
  const char* path = SettingText(settings, key);
  // An empty setting is a choice not made, so only a path that is set and absent makes an entry.
  if (!*path || os_file_exists(path)) return;
  // The key lives as long as the host parameter table: for the process.
  obs_missing_files_add_file(
      files, obs_missing_file_create(path, callback, OBS_MISSING_FILE_SOURCE, source, const_cast<char*>(key)));
}

}  // namespace

obs_missing_files_t* ListMissingFiles(obs_source_t* source, obs_missing_file_cb callback) {
  obs_missing_files_t* files = obs_missing_files_create();
  obs_data_t* settings = obs_source_get_settings(source);
  AddIfMissing(files, source, settings, Key(vokhostkit::kHostParamPicture), callback);
  // An empty library setting means the configured or the built-in library,
  // which are not this source's to move.
  AddIfMissing(files, source, settings, Key(vokhostkit::kHostParamLibrary), callback);
  obs_data_release(settings);
  return files;
}

void ReplaceMissingFile(obs_source_t* source, const char* key, const char* newPath) {
  if (!source || !key) return;
  std::string value = newPath ? newPath : "";
  // Only the library key is reduced to a folder: a picked /flags/INDEX.FLG is stored as /flags,
  // while a picked /flags stays as it is. The error_code form keeps a failed check from throwing;
  // it then counts as not a folder.
  if (!value.empty() && std::strcmp(key, Key(vokhostkit::kHostParamLibrary)) == 0) {
    std::error_code error;
    const std::filesystem::path chosen(value);
    if (!std::filesystem::is_directory(chosen, error)) value = chosen.parent_path().string();
  }
  obs_data_t* settings = obs_source_get_settings(source);
  obs_data_set_string(settings, key, value.c_str());
  obs_source_update(source, settings);
  obs_data_release(settings);
}

}  // namespace vokobs
