// Both plug-ins register exactly the rows of the host parameter table, as a
// video program reads them through frei0r: the count, and each parameter's
// name, kind, help and default as a fresh instance reads it back.
#include <gtest/gtest.h>

#include <string>

#include "hostkit/HostParams.h"
#include "tests/frei0r/Frei0rLoader.h"

namespace {

using vokhostkit::HostParam;
using vokhostkit::HostParamType;

int Frei0rType(const HostParam& p) {
  switch (p.type) {
    case HostParamType::Bool: return F0R_PARAM_BOOL;
    case HostParamType::Number: return F0R_PARAM_DOUBLE;
    default: return F0R_PARAM_STRING;
  }
}

TEST(Frei0rRegistration, EachPluginRegistersTheTablesRows) {
  const auto params = vokhostkit::HostParams();
  for (const char* file : {"vokflag", "vokflag_src"}) {
    SCOPED_TRACE(file);
    Frei0rPlugin plugin;
    std::string error;
    ASSERT_TRUE(plugin.Open(file, error)) << error;
    ASSERT_EQ(plugin.init(), 1);
    f0r_plugin_info_t info{};
    plugin.get_plugin_info(&info);
    ASSERT_EQ(size_t(info.num_params), params.size());
    f0r_instance_t inst = plugin.construct(64, 48);
    ASSERT_NE(inst, nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      const HostParam& p = params[i];
      SCOPED_TRACE(p.name);
      f0r_param_info_t param{};
      plugin.get_param_info(&param, int(i));
      EXPECT_STREQ(param.name, p.name);
      EXPECT_STREQ(param.explanation, p.help);
      EXPECT_EQ(param.type, Frei0rType(p));
      if (param.type == F0R_PARAM_STRING) EXPECT_EQ(plugin.GetString(inst, int(i)), p.textDefault);
      else EXPECT_EQ(plugin.GetDouble(inst, int(i)), p.numberDefault);
    }
    plugin.destruct(inst);
    plugin.deinit();
  }
}

}  // namespace
