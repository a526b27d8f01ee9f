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

  // GStreamer finds the plug-in where it is installed, with neither
  // GST_PLUGIN_PATH nor a library path: a user's plug-ins in
  // $XDG_DATA_HOME/gstreamer-1.0/plugins (make install), the system's in its
  // own folder (the Debian package), each stood in for by the staged folder.
  // The plug-in finds the module's libraries relative to itself.
  ProgramOptions found = ToolOptions();
  std::erase_if(found.set, [](const auto& kv) { return kv.first == "GST_PLUGIN_PATH"; });
  found.unset = {"GST_PLUGIN_PATH", "LD_LIBRARY_PATH"};
  const std::string userFolder = "/gstreamer-1.0/plugins";
  if (plugins.ends_with(userFolder)) {
    found.set.push_back({"XDG_DATA_HOME", plugins.substr(0, plugins.size() - userFolder.size())});
  } else {
    found.set.push_back({"GST_PLUGIN_SYSTEM_PATH_1_0", plugins});
  }
  found.set.push_back({"GST_REGISTRY", stage.File("registry.bin")});
  found.errIntoOut = true;
  ProgramRun inspect = RunProgram({"gst-inspect-1.0", "vokflagoverlay"}, found);
  EXPECT_EQ(inspect.code, 0) << inspect.out;
  EXPECT_NE(inspect.out.find(plugins + "/libgstvokflag.so"), std::string::npos) << inspect.out;
  ProgramRun dyn = RunProgram({"readelf", "-d", plugins + "/libgstvokflag.so"}, {});
  EXPECT_NE(dyn.out.find("[$ORIGIN/"), std::string::npos) << dyn.out;
}

}  // namespace
