// What a host sees of both plug-ins before it draws anything: the entry
// points, the plug-in and parameter descriptions, and parameter values that
// read back as they were set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/frei0r/Frei0rLoader.h"

namespace {

// Runs one set of checks twice, once on the filter and once on the source, by taking the library
// name and expected type from a table. The fixture opens the library and calls init before a test
// body runs, and calls deinit after it. The tests talk to the plug-in by bare parameter index, 0
// to 10, so the order checked in one test is what the others rely on. Tests that need an instance
// construct and destruct it themselves, so no parameter value carries over from one test to
// another.
struct PluginCase {
  const char* file;
  int type;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// PluginCase. Without it a failure would print the struct as raw bytes instead of the library
// name.
void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.file; }
const PluginCase kPlugins[] = {{"vokflag", F0R_PLUGIN_TYPE_FILTER}, {"vokflag_src", F0R_PLUGIN_TYPE_SOURCE}};

class PluginContract : public testing::TestWithParam<PluginCase> {
protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here leaves SetUp at once and GoogleTest skips the test body, so no test
    // calls through entry points that were not loaded.
    ASSERT_TRUE(plugin.Open(GetParam().file, error)) << error;
    ASSERT_EQ(plugin.init(), 1);
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, and deinit may then still be null.
    if (plugin.deinit) plugin.deinit();
  }
  Frei0rPlugin plugin;
};

TEST_P(PluginContract, DescribesItselfAsABgraPluginWithElevenParameters) {
  f0r_plugin_info_t info{};
  plugin.get_plugin_info(&info);
  // The table's file name doubles as the expected plug-in name, so the two must stay equal.
  EXPECT_STREQ(info.name, GetParam().file);
  EXPECT_EQ(info.plugin_type, GetParam().type);
  EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_BGRA8888);
  EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
  EXPECT_EQ(info.num_params, 11);
  ASSERT_NE(info.author, nullptr);
  ASSERT_NE(info.explanation, nullptr);
}

TEST_P(PluginContract, ParametersComeInTheirFixedOrder) {
  // ffmpeg passes values by position, so the order is the interface; later
  // parameters only ever come after the first nine.
  struct Expected {
    const char* name;
    int type;
  } const expected[] = {{"flag", F0R_PARAM_STRING},   {"wave", F0R_PARAM_BOOL},   {"left", F0R_PARAM_DOUBLE},
                        {"top", F0R_PARAM_DOUBLE},    {"box_width", F0R_PARAM_DOUBLE}, {"box_height", F0R_PARAM_DOUBLE},
                        {"mix", F0R_PARAM_STRING},    {"picture", F0R_PARAM_STRING}, {"library", F0R_PARAM_STRING},
                        {"speed", F0R_PARAM_DOUBLE},  {"fit", F0R_PARAM_STRING}};
  for (int i = 0; i < 11; ++i) {
    f0r_param_info_t info{};
    plugin.get_param_info(&info, i);
    ASSERT_NE(info.name, nullptr) << "parameter " << i;
    EXPECT_STREQ(info.name, expected[i].name) << "parameter " << i;
    EXPECT_EQ(info.type, expected[i].type) << expected[i].name;
    EXPECT_NE(info.explanation, nullptr) << expected[i].name;
  }
  // The indexes just below and just past the valid range, and one far off. The preset name and 77
  // show that the call writes neither field for them.
  for (int outside : {-1, 11, 1000}) {
    f0r_param_info_t info{"untouched", 77, nullptr};
    plugin.get_param_info(&info, outside);
    EXPECT_STREQ(info.name, "untouched") << "index " << outside;
    EXPECT_EQ(info.type, 77) << "index " << outside;
  }
}

TEST_P(PluginContract, DefaultsReadBack) {
  f0r_instance_t inst = plugin.construct(64, 48);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(plugin.GetString(inst, 0), "CHN");
  EXPECT_EQ(plugin.GetDouble(inst, 1), 0.0);
  // The comparison is exact on purpose: 0.05 and 0.3 change if they pass through a float, so the
  // value has to stay a double all the way.
  EXPECT_EQ(plugin.GetDouble(inst, 2), 0.05);
  EXPECT_EQ(plugin.GetDouble(inst, 3), 0.05);
  EXPECT_EQ(plugin.GetDouble(inst, 4), 0.3);
  EXPECT_EQ(plugin.GetDouble(inst, 5), 0.3);
  EXPECT_EQ(plugin.GetString(inst, 6), "over");
  EXPECT_EQ(plugin.GetString(inst, 7), "");
  EXPECT_EQ(plugin.GetString(inst, 8), "");
  EXPECT_EQ(plugin.GetDouble(inst, 9), 0.0) << "the wave stands still";
  EXPECT_EQ(plugin.GetString(inst, 10), "contain") << "pictures keep their shape";
  plugin.destruct(inst);
}

TEST_P(PluginContract, StringsAreCopiedWhenSet) {
  f0r_instance_t inst = plugin.construct(64, 48);
  ASSERT_NE(inst, nullptr);
  // Only the free-text parameters take part; 6 and 10 accept just their known names and would
  // refuse this text.
  for (int index : {0, 7, 8}) {
    char buffer[32];
    std::strcpy(buffer, "USA-first");
    plugin.SetString(inst, index, buffer);
    // The host may reuse or free its buffer at once.
    std::strcpy(buffer, "overwritten");
    EXPECT_EQ(plugin.GetString(inst, index), "USA-first") << "parameter " << index;
    plugin.SetString(inst, index, nullptr);
    EXPECT_EQ(plugin.GetString(inst, index), "") << "a null string counts as empty, parameter " << index;
  }
  // Two instances keep their own values.
  f0r_instance_t other = plugin.construct(64, 48);
  // Both are set before either is read, so storage shared between instances would show FRA in the
  // first.
  plugin.SetString(inst, 0, "GBR");
  plugin.SetString(other, 0, "FRA");
  EXPECT_EQ(plugin.GetString(inst, 0), "GBR");
  EXPECT_EQ(plugin.GetString(other, 0), "FRA");
  plugin.destruct(other);
  plugin.destruct(inst);
}

TEST_P(PluginContract, NumbersReadBackAsSetEvenOutsideTheFrame) {
  f0r_instance_t inst = plugin.construct(64, 48);
  ASSERT_NE(inst, nullptr);
  struct Row {
    const char* label;
    int index;
    double set, readBack;
  } const rows[] = {
      {"left far right", 2, 7.25, 7.25},  {"top negative", 3, -3.5, -3.5},   {"width zero", 4, 0.0, 0.0},
      {"height negative", 5, -0.2, -0.2}, {"wave on", 1, 1.0, 1.0},           {"wave from one half", 1, 0.5, 1.0},
      {"wave off", 1, 0.49, 0.0},         {"speed", 9, 2.5, 2.5},           {"speed backwards", 9, -0.5, -0.5},
      {"speed not a number keeps it", 9, NAN, -0.5},
  };
  // The rows share one instance and their order matters: the last one sets NAN and expects the
  // -0.5 left by the row before it.
  for (const Row& r : rows) {
    plugin.SetDouble(inst, r.index, r.set);
    EXPECT_EQ(plugin.GetDouble(inst, r.index), r.readBack) << r.label;
  }
  plugin.destruct(inst);
}

TEST_P(PluginContract, MixTakesItsThreeNamesAndKeepsItsValueOtherwise) {
  f0r_instance_t inst = plugin.construct(64, 48);
  ASSERT_NE(inst, nullptr);
  plugin.SetString(inst, 6, "under");
  EXPECT_EQ(plugin.GetString(inst, 6), "under");
  plugin.SetString(inst, 6, "replace");
  EXPECT_EQ(plugin.GetString(inst, 6), "replace");
  plugin.SetString(inst, 6, "sideways");
  EXPECT_EQ(plugin.GetString(inst, 6), "replace") << "an unknown name must not change the mode in use";
  // Names match in any case, and the text reads back as it was spelled, not in a normal form.
  plugin.SetString(inst, 6, "Over");
  EXPECT_EQ(plugin.GetString(inst, 6), "Over");
  plugin.destruct(inst);
}

TEST_P(PluginContract, FitTakesItsTwoNamesAndKeepsItsValueOtherwise) {
  f0r_instance_t inst = plugin.construct(64, 48);
  ASSERT_NE(inst, nullptr);
  struct Row {
    const char* set;
    // Rows build on each other: "cover" and the empty string must leave "stretch" standing. As the
    // default is "contain", a fall back to the default would show.
    const char* readBack;
  } const rows[] = {{"stretch", "stretch"}, {"cover", "stretch"}, {"", "stretch"}, {"CONTAIN", "CONTAIN"}};
  testing::internal::CaptureStderr();
  for (const Row& r : rows) {
    plugin.SetString(inst, 10, r.set);
    EXPECT_EQ(plugin.GetString(inst, 10), r.readBack) << "set to \"" << r.set << "\"";
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unknown fit \"cover\""), std::string::npos) << err;
  plugin.destruct(inst);
}

TEST_P(PluginContract, InitAndDeinitMayRepeat) {
  // Hosts call them per filter instance; an instance made before a second
  // init/deinit pair keeps working.
  f0r_instance_t inst = plugin.construct(8, 8);
  ASSERT_NE(inst, nullptr);
  // Pairs with the init in SetUp, so the instance outlives the last outstanding init.
  plugin.deinit();
  EXPECT_EQ(plugin.init(), 1);
  EXPECT_EQ(plugin.init(), 1);
  plugin.deinit();
  EXPECT_EQ(plugin.init(), 1);
  plugin.SetString(inst, 0, "DEU");
  EXPECT_EQ(plugin.GetString(inst, 0), "DEU");
  plugin.destruct(inst);
  EXPECT_EQ(plugin.construct(0, 8), nullptr) << "an empty frame gives no instance";
}

// Test names must be unique within the suite. The type alone tells the two rows apart, so a
// further row of either type would need another naming rule.
INSTANTIATE_TEST_SUITE_P(BothPlugins, PluginContract, testing::ValuesIn(kPlugins),
                         [](const testing::TestParamInfo<PluginCase>& p) {
                           return std::string(p.param.type == F0R_PLUGIN_TYPE_FILTER ? "Filter" : "Source");
                         });

}  // namespace
