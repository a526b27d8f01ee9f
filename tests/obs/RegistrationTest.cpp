// The OBS source registers exactly the table's rows that OBS is offered, as
// OBS holds them: the properties in the table's order with their kinds and
// ranges (a row's OBS facet where OBS shows it its own way), the choices'
// stored values, a label and description from the locale, and each setting's
// default.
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

// The English locale file's texts by key, unquoted.
std::map<std::string, std::string> EnglishTexts() {
  std::map<std::string, std::string> texts;
  std::ifstream in(std::string(VOK_OBS_PLUGIN_DATA) + "/locale/en-US.ini");
  for (std::string line; std::getline(in, line);)
    if (size_t eq = line.find("=\""); eq != std::string::npos && line.back() == '"')
      texts[line.substr(0, eq)] = line.substr(eq + 2, line.size() - eq - 3);
  return texts;
}

TEST(ObsRegistration, SourceRegistersTheTablesRows) {
  const std::map<std::string, std::string> english = EnglishTexts();
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  obs_properties_t* props = obs_get_source_properties("vokflag_source");
  ASSERT_NE(props, nullptr);
  obs_data_t* defaults = obs_get_source_defaults("vokflag_source");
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
  EXPECT_EQ(names, rows) << "the table's rows, in its order, and nothing else";
  obs_data_release(defaults);
  obs_properties_destroy(props);
}

}  // namespace
