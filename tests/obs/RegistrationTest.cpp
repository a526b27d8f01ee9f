// The OBS source registers exactly the table's rows that OBS is offered, as
// OBS holds them: the properties in the table's order with their kinds and
// ranges (a row's OBS facet where OBS shows it its own way), the choices'
// stored values, a label and description from the locale, and each setting's
// default; then OBS's own linear alpha. Its versions: the current one
// sRGB-aware and offered for new sources, the first one obsolete and drawn
// as before, and scenes saved with either loading as the version they were
// saved with.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "hostkit/HostParams.h"
#include "tests/obs/ObsTestSupport.h"

using namespace obstest;

namespace {

using vokhostkit::HostParam;
using vokhostkit::ObsName;
using vokhostkit::HostParamType;

TEST(ObsRegistration, SourceRegistersTheTablesRows) {
  const std::map<std::string, std::string> english = EnglishTexts();
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  obs_properties_t* props = obs_get_source_properties(vokobs::kSourceVersionedId);
  ASSERT_NE(props, nullptr);
  obs_data_t* defaults = obs_get_source_defaults(vokobs::kSourceVersionedId);
  ASSERT_NE(defaults, nullptr);

  std::vector<std::string> names, rows;
  for (obs_property_t* p = obs_properties_first(props); p; obs_property_next(&p)) names.push_back(obs_property_name(p));
  for (const HostParam& p : vokhostkit::HostParams()) {
    if (!p.obs.offered) continue;
    rows.push_back(ObsName(p));
    SCOPED_TRACE(p.name);
    obs_property_t* property = obs_properties_get(props, ObsName(p));
    ASSERT_NE(property, nullptr);
    ASSERT_TRUE(english.count(p.obs.key)) << "a locale line for the label";
    EXPECT_EQ(obs_property_description(property), english.at(p.obs.key));
    if (p.obs.help) {
      const std::string help = std::string(p.obs.key) + ".Help";
      ASSERT_TRUE(english.count(help)) << "a locale line for the description";
      ASSERT_NE(obs_property_long_description(property), nullptr);
      EXPECT_EQ(obs_property_long_description(property), english.at(help));
    }
    switch (p.type) {
      case HostParamType::Bool:
        EXPECT_EQ(obs_property_get_type(property), OBS_PROPERTY_BOOL);
        EXPECT_EQ(obs_data_get_default_bool(defaults, ObsName(p)), p.numberDefault != 0);
        break;
      case HostParamType::Number:
        if (p.obs.sourceSide) {
          ASSERT_EQ(obs_property_get_type(property), OBS_PROPERTY_INT);
          EXPECT_EQ(obs_property_int_min(property), int(p.obs.min));
          EXPECT_EQ(obs_property_int_max(property), int(p.obs.max));
          EXPECT_EQ(obs_data_get_default_int(defaults, ObsName(p)), p.obs.sideDefault);
        } else {
          ASSERT_EQ(obs_property_get_type(property), OBS_PROPERTY_FLOAT);
          EXPECT_EQ(obs_property_float_min(property), p.obs.min);
          EXPECT_EQ(obs_property_float_max(property), p.obs.max);
          EXPECT_EQ(obs_property_float_step(property), p.obs.step);
          EXPECT_EQ(obs_data_get_default_double(defaults, ObsName(p)), p.numberDefault);
        }
        break;
      case HostParamType::Choice: {
        ASSERT_EQ(obs_property_get_type(property), OBS_PROPERTY_LIST);
        size_t count = 0;
        for (; p.choices[count]; ++count) {
          ASSERT_LT(count, obs_property_list_item_count(property));
          EXPECT_STREQ(obs_property_list_item_string(property, count), p.choices[count]);
          EXPECT_EQ(obs_property_list_item_name(property, count), english.at(p.choiceFacets[count].obsKey));
        }
        EXPECT_EQ(obs_property_list_item_count(property), count);
        EXPECT_STREQ(obs_data_get_default_string(defaults, ObsName(p)), p.textDefault);
        break;
      }
      case HostParamType::Text:
        EXPECT_EQ(obs_property_get_type(property), OBS_PROPERTY_LIST);
        EXPECT_STREQ(obs_data_get_default_string(defaults, ObsName(p)), p.textDefault);
        break;
      case HostParamType::File:
      case HostParamType::Folder:
        ASSERT_EQ(obs_property_get_type(property), OBS_PROPERTY_PATH);
        EXPECT_EQ(obs_property_path_type(property), p.type == HostParamType::File ? OBS_PATH_FILE : OBS_PATH_DIRECTORY);
        EXPECT_STREQ(obs_data_get_default_string(defaults, ObsName(p)), p.textDefault);
        break;
    }
  }
  // OBS's own setting, as its image source has it.
  rows.push_back("linear_alpha");
  obs_property_t* linear = obs_properties_get(props, "linear_alpha");
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(obs_property_get_type(linear), OBS_PROPERTY_BOOL);
  EXPECT_EQ(obs_property_description(linear), english.at("LinearAlpha"));
  EXPECT_FALSE(obs_data_get_default_bool(defaults, "linear_alpha"));
  EXPECT_EQ(names, rows) << "the table's rows, in its order, then OBS's own, and nothing else";
  obs_data_release(defaults);
  obs_properties_destroy(props);

  // The first version has the table's rows alone.
  props = obs_get_source_properties(vokobs::kSourceId);
  ASSERT_NE(props, nullptr);
  names.clear();
  for (obs_property_t* p = obs_properties_first(props); p; obs_property_next(&p)) names.push_back(obs_property_name(p));
  rows.pop_back();
  EXPECT_EQ(names, rows);
  obs_properties_destroy(props);
}

TEST(ObsRegistration, VersionsAndTheirFlags) {
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  struct Version {
    const char* id;
    uint32_t has, lacks;
  };
  const Version versions[] = {
      {vokobs::kSourceVersionedId, OBS_SOURCE_VIDEO | OBS_SOURCE_SRGB, OBS_SOURCE_CAP_OBSOLETE},
      {vokobs::kSourceId, OBS_SOURCE_VIDEO | OBS_SOURCE_CAP_OBSOLETE, OBS_SOURCE_SRGB},
  };
  for (const Version& v : versions) {
    SCOPED_TRACE(v.id);
    const uint32_t flags = obs_get_source_output_flags(v.id);
    EXPECT_EQ(flags & v.has, v.has);
    EXPECT_EQ(flags & v.lacks, 0u);
    EXPECT_STREQ(obs_source_get_display_name(v.id), "Flag");
  }
  EXPECT_STREQ(obs_get_latest_input_type_id(vokobs::kSourceId), vokobs::kSourceVersionedId)
      << "new sources are made as the current version";
}

// A source as a scene collection stores it: loaded again, it is the version
// it was saved with, its settings as they were.
obs_source_t* Reloaded(obs_data_t* saved) {
  // The name is taken while the first source lives; the copy gets another.
  obs_data_set_string(saved, "name", "reloaded");
  return obs_load_source(saved);
}

TEST(ObsRegistration, SavedScenesLoadAsTheVersionTheyWereMadeWith) {
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  // A scene of the first version: "id" alone, as OBS wrote it for a source
  // info without a version.
  obs_data_t* first = obs_data_create_from_json(
      R"({"id": "vokflag_source", "name": "old flag", "settings": {"flag": "JPN", "width": 320}})");
  ASSERT_NE(first, nullptr);
  obs_source_t* old = obs_load_source(first);
  ASSERT_NE(old, nullptr);
  EXPECT_STREQ(obs_source_get_id(old), vokobs::kSourceId);
  EXPECT_EQ(obs_source_get_output_flags(old) & OBS_SOURCE_SRGB, 0u) << "drawn as when the scene was made";
  EXPECT_EQ(obs_source_get_width(old), 320u);
  obs_data_t* settings = obs_source_get_settings(old);
  EXPECT_STREQ(obs_data_get_string(settings, "flag"), "JPN");
  EXPECT_FALSE(obs_data_has_user_value(settings, "linear_alpha"));
  obs_data_release(settings);
  obs_data_release(first);

  obs_data_t* saved = obs_save_source(old);
  EXPECT_STREQ(obs_data_get_string(saved, "versioned_id"), vokobs::kSourceId);
  obs_source_t* again = Reloaded(saved);
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(obs_source_get_id(again), vokobs::kSourceId) << "still the first version after a save";
  obs_source_release(again);
  obs_data_release(saved);
  obs_source_release(old);

  // A source made now is saved as the current version and loads as it.
  obs_data_t* fresh = FlagSettings(200, 100);
  obs_data_set_bool(fresh, "linear_alpha", true);
  obs_source_t* current = obs_source_create(obs_get_latest_input_type_id(vokobs::kSourceId), "new flag", fresh, nullptr);
  obs_data_release(fresh);
  ASSERT_NE(current, nullptr);
  saved = obs_save_source(current);
  EXPECT_STREQ(obs_data_get_string(saved, "id"), vokobs::kSourceId);
  EXPECT_STREQ(obs_data_get_string(saved, "versioned_id"), vokobs::kSourceVersionedId);
  again = Reloaded(saved);
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(obs_source_get_id(again), vokobs::kSourceVersionedId);
  EXPECT_NE(obs_source_get_output_flags(again) & OBS_SOURCE_SRGB, 0u);
  settings = obs_source_get_settings(again);
  EXPECT_TRUE(obs_data_get_bool(settings, "linear_alpha"));
  EXPECT_EQ(obs_data_get_int(settings, "width"), 200);
  obs_data_release(settings);
  obs_source_release(again);
  obs_data_release(saved);
  obs_source_release(current);
}

}  // namespace
