/*
 * Builds the properties dialog from the host parameter table: each row OBS is offered becomes one
 * property, whose kind follows the row's type. The flag list depends on the library setting, so
 * FillFlagList runs once while the dialog is built and again when the library folder is modified.
 * Labels and help texts are looked up in the locale by the row's key.
 */
#include "adapters/obs/SourceProperties.h"

#include <string>

#include "adapters/obs/SourceSettings.h"
#include "hostkit/FlagHost.h"
#include "hostkit/HostParams.h"

namespace vokobs {

using vokhostkit::HostParam;
using vokhostkit::HostParams;
using vokhostkit::HostParamType;
using vokhostkit::ObsName;

namespace {

const char* Key(int index) { return HostParams()[size_t(index)].name; }

// The flag list follows the library: a new folder brings its own flags.
bool LibraryChanged(obs_properties_t* props, obs_property_t*, obs_data_t* settings) {
  FillFlagList(obs_properties_get(props, Key(vokhostkit::kHostParamFlag)), settings);
  // True tells OBS to rebuild the shown properties, without which the refilled list would not
  // appear.
  return true;
}

obs_property_t* AddProperty(obs_properties_t* props, const HostParam& p, obs_data_t* settings) {
  const char* label = obs_module_text(p.obs.key);
  switch (p.type) {
    case HostParamType::Bool: return obs_properties_add_bool(props, ObsName(p), label);
    case HostParamType::Number: {
      // A source's side is counted in whole pixels, so it gets an integer field with a step of 1;
      // other numbers get a slider with the row's own step.
      if (!p.obs.sourceSide)
        return obs_properties_add_float_slider(props, ObsName(p), label, p.obs.min, p.obs.max, p.obs.step);
      obs_property_t* side = obs_properties_add_int(props, ObsName(p), label, int(p.obs.min), int(p.obs.max), 1);
      obs_property_int_set_suffix(side, " px");
      return side;
    }
    case HostParamType::Text: {
      // The flag's identifier, chosen from the library's flags. A plain
      // list, not an editable combo: an editable one stores the label.
      obs_property_t* list = obs_properties_add_list(props, ObsName(p), label, OBS_COMBO_TYPE_LIST,
                                                     OBS_COMBO_FORMAT_STRING);
      FillFlagList(list, settings);
      return list;
    }
    case HostParamType::Choice: {
      obs_property_t* list = obs_properties_add_list(props, ObsName(p), label, OBS_COMBO_TYPE_LIST,
                                                     OBS_COMBO_FORMAT_STRING);
      // The choices end at a null entry, and choiceFacets runs beside them by the same index. The
      // shown text is translated but the stored value is the facet's name, so a scene keeps its
      // meaning when OBS's language changes.
      for (int i = 0; p.choices[i]; ++i)
        obs_property_list_add_string(list, obs_module_text(p.choiceFacets[i].obsKey), p.choiceFacets[i].name);
      return list;
    }
    case HostParamType::File: {
      // The filter reads as "label (patterns);;label (*)", where the double semicolon parts one
      // file kind from the next.
      const std::string filter = std::string(obs_module_text("PictureFiles")) + " (" +
                                 vokhostkit::PictureFilePatterns() + ");;" + obs_module_text("AllFiles") + " (*)";
      return obs_properties_add_path(props, ObsName(p), label, OBS_PATH_FILE, filter.c_str(), nullptr);
    }
    case HostParamType::Folder: {
      obs_property_t* folder = obs_properties_add_path(props, ObsName(p), label, OBS_PATH_DIRECTORY, nullptr, nullptr);
      obs_property_set_modified_callback(folder, LibraryChanged);
      return folder;
    }
  }
  return nullptr;
}

}  // namespace

void FillFlagList(obs_property_t* list, obs_data_t* settings) {
  if (!list) return;
  // The list may hold an earlier library's flags, which would otherwise stay above the new ones.
  obs_property_list_clear(list);
  std::string error;
  const std::vector<vokhostkit::LibraryFlag> flags =
      vokhostkit::ListLibraryFlags(SettingText(settings, Key(vokhostkit::kHostParamLibrary)), error);
  const std::string current = SettingText(settings, Key(vokhostkit::kHostParamFlag));
  // An empty identifier counts as listed, since there is no stored choice to keep.
  bool listed = current.empty();
  for (const vokhostkit::LibraryFlag& flag : flags) {
    const std::string label = flag.id + "  " + flag.englishName;
    obs_property_list_add_string(list, label.c_str(), flag.id.c_str());
    listed = listed || flag.id == current;
  }
  if (!error.empty()) {
    // The line's value is empty, and the index that adding it returns is what disables it.
    const std::string line = std::string(obs_module_text("LibraryUnreadable")) + ": " + error;
    obs_property_list_item_disable(list, obs_property_list_add_string(list, line.c_str(), ""), true);
  }
  // This also runs when the library could not be read: with no flags found, the stored identifier
  // still gets its own line after the error.
  if (!listed) {
    const std::string label = current + "  (" + obs_module_text("NotInLibrary") + ")";
    obs_property_list_add_string(list, label.c_str(), current.c_str());
  }
}

obs_properties_t* MakeSourceProperties(obs_data_t* settings) {
  obs_properties_t* props = obs_properties_create();
  for (const HostParam& p : HostParams()) {
    if (!p.obs.offered) continue;
    obs_property_t* property = AddProperty(props, p, settings);
    // The help text's locale key is the row's key with ".Help" added.
    if (property && p.obs.help)
      obs_property_set_long_description(property, obs_module_text((std::string(p.obs.key) + ".Help").c_str()));
  }
  return props;
}

}  // namespace vokobs
