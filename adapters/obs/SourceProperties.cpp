/*
 * Builds the source's properties dialog, each control bound to a key that ConfigFromSettings reads
 * back into the canvas. MakeSourceProperties fills the flag list from the settings it is given;
 * later, a change of the library folder runs LibraryChanged, which refills the same list in place.
 * Both go through FillFlagList, so the first list and a refilled one follow the same rules.
 */
#include "adapters/obs/SourceProperties.h"

#include <string>

#include "adapters/obs/SourceSettings.h"
#include "hostkit/FlagHost.h"

namespace vokobs {

namespace {

// The flag list follows the library: a new folder brings its own flags.
bool LibraryChanged(obs_properties_t* props, obs_property_t*, obs_data_t* settings) {
  FillFlagList(obs_properties_get(props, kKeyFlag), settings);
  // True makes OBS refresh the dialog; with false the refilled list would not show.
  return true;
}

void Describe(obs_property_t* property, const char* key) {
  obs_property_set_long_description(property, obs_module_text(key));
}

}  // namespace

void FillFlagList(obs_property_t* list, obs_data_t* settings) {
  if (!list) return;
  obs_property_list_clear(list);
  std::string error;
  const std::vector<vokhostkit::LibraryFlag> flags =
      vokhostkit::ListLibraryFlags(SettingText(settings, kKeyLibrary), error);
  const std::string current = SettingText(settings, kKeyFlag);
  // With no identifier stored nothing can be missing, so the last step adds no line.
  bool listed = current.empty();
  for (const vokhostkit::LibraryFlag& flag : flags) {
    const std::string label = flag.id + "  " + flag.englishName;
    obs_property_list_add_string(list, label.c_str(), flag.id.c_str());
    listed = listed || flag.id == current;
  }
  if (!error.empty()) {
    const std::string line = std::string(obs_module_text("LibraryUnreadable")) + ": " + error;
    // Adding returns the new line's index, which is what disabling needs. With CHN stored and no
    // flags read, the list is this disabled line, then CHN marked as missing and still selectable.
    obs_property_list_item_disable(list, obs_property_list_add_string(list, line.c_str(), ""), true);
  }
  if (!listed) {
    const std::string label = current + "  (" + obs_module_text("NotInLibrary") + ")";
    obs_property_list_add_string(list, label.c_str(), current.c_str());
  }
}

obs_properties_t* MakeSourceProperties(obs_data_t* settings) {
  obs_properties_t* props = obs_properties_create();

  obs_property_t* library =
      obs_properties_add_path(props, kKeyLibrary, obs_module_text("Library"), OBS_PATH_DIRECTORY, nullptr, nullptr);
  Describe(library, "Library.Help");
  obs_property_set_modified_callback(library, LibraryChanged);

  // A plain list, not an editable combo: an editable one stores the label.
  obs_property_t* flag =
      obs_properties_add_list(props, kKeyFlag, obs_module_text("FlagID"), OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  Describe(flag, "FlagID.Help");
  FillFlagList(flag, settings);

  // OBS takes the filter as "label (patterns)" parts split by two semicolons; the second part lets
  // a file with another extension be picked.
  const std::string filter = std::string(obs_module_text("PictureFiles")) + " (" +
                             vokhostkit::PictureFilePatterns() + ");;" + obs_module_text("AllFiles") + " (*)";
  obs_property_t* picture =
      obs_properties_add_path(props, kKeyPicture, obs_module_text("Picture"), OBS_PATH_FILE, filter.c_str(), nullptr);
  Describe(picture, "Picture.Help");

  Describe(obs_properties_add_bool(props, kKeyWave, obs_module_text("Wave")), "Wave.Help");
  obs_property_t* speed = obs_properties_add_float_slider(props, kKeySpeed, obs_module_text("Speed"), -5.0, 5.0, 0.1);
  Describe(speed, "Speed.Help");

  obs_property_t* fit =
      obs_properties_add_list(props, kKeyFit, obs_module_text("Fit"), OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  // Only the label is translated; the stored value is a fixed word, so settings survive a change
  // of language.
  obs_property_list_add_string(fit, obs_module_text("Fit.Contain"), kFitContain);
  obs_property_list_add_string(fit, obs_module_text("Fit.Stretch"), kFitStretch);
  Describe(fit, "Fit.Help");

  // The bounds are those Side clamps to, so a size picked here reaches the canvas unchanged.
  obs_property_t* width = obs_properties_add_int(props, kKeyWidth, obs_module_text("Width"), 1, kMaxSide, 1);
  obs_property_int_set_suffix(width, " px");
  obs_property_t* height = obs_properties_add_int(props, kKeyHeight, obs_module_text("Height"), 1, kMaxSide, 1);
  obs_property_int_set_suffix(height, " px");
  return props;
}

}  // namespace vokobs
