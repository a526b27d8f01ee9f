// make install's result for GStreamer and the editors, staged under a
// temporary DESTDIR: the plug-in found by GStreamer in the user's plug-in
// folder without GST_PLUGIN_PATH, and the editors' files where Kdenlive, MLT
// and Shotcut read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

TEST(Install, GStreamerFindsTheInstalledPlugin) {
  TempDir stage;
  ProgramOptions staged;
  staged.set = {{"DESTDIR", stage.Path()}};
  staged.errIntoOut = true;
  ProgramRun install = RunProgram({VOK_CMAKE_COMMAND, "--install", VOK_BINARY_DIR}, staged);
  ASSERT_EQ(install.code, 0) << install.out;

  const std::string prefix = stage.Path() + VOK_INSTALL_PREFIX, plugins = stage.Path() + VOK_GST_INSTALL_DIR;
  ASSERT_TRUE(std::filesystem::exists(plugins + "/libgstvokflag.so")) << plugins;
  for (const std::string& file :
       {prefix + "/share/kdenlive/effects/frei0r_vokflag.xml",
        stage.Path() + VOK_MLT_DATA_DIR + "/frei0r/filter_frei0r.vokflag.yml",
        prefix + "/share/shotcut/qml/filters/vokflag/meta.qml", prefix + "/share/shotcut/qml/filters/vokflag/ui.qml",
        prefix + "/share/shotcut/qml/filters/vokflag/vui.qml", prefix + "/share/shotcut/qml/filters/vokflag/flags.js"})
    EXPECT_TRUE(std::filesystem::exists(file)) << file << " is not installed";

  // GStreamer looks for a user's plug-ins in $XDG_DATA_HOME/gstreamer-1.0/plugins,
  // where make install puts it for this user; the staged folder stands in
  // for it, and the staged libraries for the prefix the run path names.
  const std::string data = stage.File("data");
  std::filesystem::create_directories(data + "/gstreamer-1.0");
  std::filesystem::create_directory_symlink(plugins, data + "/gstreamer-1.0/plugins");
  ProgramOptions user = ToolOptions();
  std::erase_if(user.set, [](const auto& kv) { return kv.first == "GST_PLUGIN_PATH"; });
  user.unset = {"GST_PLUGIN_PATH"};
  user.set.push_back({"XDG_DATA_HOME", data});
  user.set.push_back({"GST_REGISTRY", stage.File("registry.bin")});
  user.set.push_back({"LD_LIBRARY_PATH", prefix + "/lib"});
  user.errIntoOut = true;
  ProgramRun inspect = RunProgram({"gst-inspect-1.0", "vokflagoverlay"}, user);
  EXPECT_EQ(inspect.code, 0) << inspect.out;
  EXPECT_NE(inspect.out.find(data + "/gstreamer-1.0/plugins/libgstvokflag.so"), std::string::npos) << inspect.out;
  ProgramRun dyn = RunProgram({"readelf", "-d", plugins + "/libgstvokflag.so"}, {});
  EXPECT_NE(dyn.out.find("[" VOK_INSTALL_PREFIX "/lib]"), std::string::npos) << dyn.out;
}

}  // namespace
