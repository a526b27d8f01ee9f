// The properties dialog as OBS builds it: the flag list of the library,
// refilled when the library changes; the file chooser's formats; the names
// in the plug-in's languages.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/obs/ObsTestSupport.h"
#include "tests/support/TempDir.h"

using namespace obstest;

namespace {

struct Item {
  std::string label, value;
  bool disabled;
};

std::vector<Item> ListItems(obs_property_t* list) {
  std::vector<Item> items;
  for (size_t i = 0; i < obs_property_list_item_count(list); ++i)
    items.push_back({obs_property_list_item_name(list, i), obs_property_list_item_string(list, i),
                     obs_property_list_item_disabled(list, i)});
  return items;
}

class ObsProperties : public testing::Test {
protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(ObsStarted(why)) << why;
  }
};

TEST_F(ObsProperties, FlagListIsTheLibrarysAndFollowsIt) {
  obs_data_t* settings = FlagSettings(640, 400);
  obs_source_t* source = obs_source_create(vokobs::kSourceVersionedId, "listed", settings, nullptr);
  ASSERT_NE(source, nullptr);
  obs_properties_t* props = obs_source_properties(source);
  obs_property_t* flag = obs_properties_get(props, "flag");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(obs_property_list_type(flag), OBS_COMBO_TYPE_LIST) << "an editable combo would store the label";

  std::vector<Item> items = ListItems(flag);
  ASSERT_EQ(items.size(), 15u) << "the sample library's flags";
  EXPECT_EQ(items[0].value, "CHN");
  EXPECT_EQ(items[0].label, "CHN  China");
  EXPECT_EQ(items[14].value, "ICRC");

  // Another library: its own list, and the stored flag it lacks kept.
  TempDir dir;
  obs_data_set_string(settings, "library", dir.File("none").c_str());
  obs_property_t* library = obs_properties_get(props, "library");
  EXPECT_TRUE(obs_property_modified(library, settings)) << "the dialog is asked to refresh";
  items = ListItems(flag);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].disabled) << items[0].label;
  EXPECT_EQ(items[0].value, "");
  EXPECT_NE(items[0].label.find("cannot be read"), std::string::npos) << items[0].label;
  EXPECT_EQ(items[1].value, "CHN");
  EXPECT_FALSE(items[1].disabled);

  obs_property_t* picture = obs_properties_get(props, "picture");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(obs_property_path_type(picture), OBS_PATH_FILE);
  const std::string filter = obs_property_path_filter(picture);
  for (const char* pattern : {"*.png", "*.jpg", "*.bmp"}) EXPECT_NE(filter.find(pattern), std::string::npos) << filter;
  EXPECT_EQ(obs_property_path_type(library), OBS_PATH_DIRECTORY);

  obs_property_t* speed = obs_properties_get(props, "speed");
  EXPECT_EQ(obs_property_float_type(speed), OBS_NUMBER_SLIDER);
  EXPECT_EQ(obs_property_float_min(speed), -5.0);
  EXPECT_EQ(obs_property_float_max(speed), 5.0);
  obs_property_t* fit = obs_properties_get(props, "fit");
  ASSERT_EQ(obs_property_list_item_count(fit), 2u);
  EXPECT_STREQ(obs_property_list_item_string(fit, 0), "contain");
  EXPECT_STREQ(obs_property_list_item_string(fit, 1), "stretch");
  EXPECT_EQ(obs_property_get_type(obs_properties_get(props, "wave")), OBS_PROPERTY_BOOL);

  obs_properties_destroy(props);
  obs_source_release(source);
  obs_data_release(settings);
}

TEST_F(ObsProperties, DefaultsAreTheHostKitsAndA640x400Source) {
  obs_data_t* defaults = obs_get_source_defaults(vokobs::kSourceVersionedId);
  ASSERT_NE(defaults, nullptr);
  EXPECT_STREQ(obs_data_get_string(defaults, "flag"), "CHN");
  EXPECT_STREQ(obs_data_get_string(defaults, "library"), "");
  EXPECT_STREQ(obs_data_get_string(defaults, "picture"), "");
  EXPECT_STREQ(obs_data_get_string(defaults, "fit"), "contain");
  EXPECT_FALSE(obs_data_get_bool(defaults, "wave"));
  EXPECT_EQ(obs_data_get_double(defaults, "speed"), 0.0);
  EXPECT_EQ(obs_data_get_int(defaults, "width"), 640);
  EXPECT_EQ(obs_data_get_int(defaults, "height"), 400);
  obs_data_release(defaults);
}

// Every language file names every key the English one does, so no label
// falls back to a bare key.
TEST_F(ObsProperties, EveryLanguageHasEveryName) {
  auto keys = [](const std::string& name) {
    std::map<std::string, std::string> found;
    std::ifstream in(std::string(VOK_OBS_PLUGIN_DATA) + "/locale/" + name);
    std::string line;
    while (std::getline(in, line))
      if (size_t eq = line.find('='); eq != std::string::npos) found[line.substr(0, eq)] = line.substr(eq + 1);
    return found;
  };
  const auto english = keys("en-US.ini");
  ASSERT_FALSE(english.empty());
  EXPECT_STREQ(obs_source_get_display_name(vokobs::kSourceVersionedId), "Flag");
  for (const char* language : {"zh-CN.ini", "zh-TW.ini"}) {
    const auto other = keys(language);
    for (const auto& [key, text] : english) EXPECT_TRUE(other.count(key)) << language << " lacks " << key;
    EXPECT_EQ(other.size(), english.size()) << language;
  }
  EXPECT_EQ(keys("zh-CN.ini")["Flag"], "\"旗帜\"");
  EXPECT_EQ(keys("zh-TW.ini")["Flag"], "\"旗幟\"");
}

}  // namespace

namespace {

// Settings from a scene collection written by hand or by another version:
// sides outside the range are taken at the nearest allowed size and an
// unknown fit as the default, while the stored values stay as written.
TEST_F(ObsProperties, OutOfRangeSettingsAreClampedNotRewritten) {
  obs_data_t* settings = FlagSettings(0, 100000);
  obs_data_set_string(settings, "fit", "sideways");
  obs_source_t* source = obs_source_create(vokobs::kSourceVersionedId, "odd", settings, nullptr);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(obs_source_get_width(source), 1u);
  EXPECT_EQ(obs_source_get_height(source), 8192u);
  obs_data_t* stored = obs_source_get_settings(source);
  EXPECT_EQ(obs_data_get_int(stored, "width"), 0);
  EXPECT_EQ(obs_data_get_int(stored, "height"), 100000);
  EXPECT_STREQ(obs_data_get_string(stored, "fit"), "sideways");
  obs_data_release(stored);
  obs_source_release(source);
  obs_data_release(settings);
}

}  // namespace
