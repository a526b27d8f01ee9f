// make install's layout, staged under a temporary DESTDIR: the plug-ins in
// the frei0r folder, naming the folder of the module's libraries (where the
// module, its libraries and the sample library are installed too).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// What a program wrote on stdout and stderr together.
std::string Output(const std::vector<std::string>& args, const ProgramOptions& options = {}) {
  ProgramOptions merged = options;
  merged.errIntoOut = true;
  return RunProgram(args, merged).out;
}

TEST(Install, PlugInsFindTheModuleWhereItIsInstalled) {
  TempDir stage;
  ProgramOptions staged;
  staged.set = {{"DESTDIR", stage.Path()}};
  staged.errIntoOut = true;
  ProgramRun install = RunProgram({VOK_CMAKE_COMMAND, "--install", VOK_BINARY_DIR}, staged);
  ASSERT_EQ(install.code, 0) << install.out;

  const std::string prefix = stage.Path() + VOK_INSTALL_PREFIX, plugins = stage.Path() + VOK_FREI0R_INSTALL_DIR;
  for (const std::string& file :
       {plugins + "/vokflag.so", plugins + "/vokflag_src.so", prefix + "/lib/libvokfrei0r.so", prefix + "/lib/libvokhostkit.so", prefix + "/lib/VokFlag.so",
        prefix + "/lib/libvokplatform.so", prefix + "/share/vokflag/flags/INDEX.FLG"})
    EXPECT_TRUE(std::filesystem::exists(file)) << file << " is not installed";
  // Only the plug-ins' own folder is scanned by the hosts: nothing else of
  // ours lies there.
  for (const auto& entry : std::filesystem::directory_iterator(plugins)) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "vokflag.so" || name == "vokflag_src.so") << name << " in the plug-in folder";
  }
  for (const char* plugin : {"/vokflag.so", "/vokflag_src.so"}) {
    std::string dyn = Output({"readelf", "-d", plugins + plugin});
    EXPECT_NE(dyn.find("[" VOK_INSTALL_PREFIX "/lib]"), std::string::npos) << plugin << ":\n" << dyn;
    // Every library the plug-in needs, the module's own included, is among
    // those installed (looked for in the staged folder, where the run path
    // will point once the stage is in place).
    ProgramOptions stagedLibraries;
    stagedLibraries.set = {{"LD_LIBRARY_PATH", prefix + "/lib"}};
    std::string deps = Output({"ldd", plugins + plugin}, stagedLibraries);
    EXPECT_EQ(deps.find("not found"), std::string::npos) << plugin << ":\n" << deps;
    EXPECT_NE(deps.find(prefix + "/lib/VokFlag.so"), std::string::npos) << plugin << ":\n" << deps;
  }
}

}  // namespace
