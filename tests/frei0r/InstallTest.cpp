// make install's layout, staged under a temporary DESTDIR: the plug-ins in
// the frei0r folder, finding the private folder of the module's libraries
// relative to themselves (the sample library is installed too).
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
  const std::string lib = prefix + "/" VOK_INSTALL_LIBDIR;
  for (const std::string& file :
       {plugins + "/vokflag.so", plugins + "/vokflag_src.so", lib + "/libvokfrei0r.so", lib + "/libvokhostkit.so",
        lib + "/VokFlag.so", lib + "/libvokplatform.so", prefix + "/share/vokflag/flags/INDEX.FLG"})
    EXPECT_TRUE(std::filesystem::exists(file)) << file << " is not installed";
  // Only the plug-ins' own folder is scanned by the hosts: nothing else of
  // ours lies there.
  for (const auto& entry : std::filesystem::directory_iterator(plugins)) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "vokflag.so" || name == "vokflag_src.so") << name << " in the plug-in folder";
  }
  for (const char* plugin : {"/vokflag.so", "/vokflag_src.so"}) {
    // Every library the plug-in needs, the module's own included, is found
    // among those installed, in the stage itself: the run path is relative.
    std::string deps = Output({"env", "-i", "ldd", plugins + plugin});
    EXPECT_EQ(deps.find("not found"), std::string::npos) << plugin << ":\n" << deps;
    const std::string key = "VokFlag.so.1 => ";
    const size_t at = deps.find(key);
    ASSERT_NE(at, std::string::npos) << plugin << ":\n" << deps;
    const size_t from = at + key.size();
    std::error_code ec;
    EXPECT_EQ(std::filesystem::canonical(deps.substr(from, deps.find(" (", from) - from), ec),
              std::filesystem::canonical(lib + "/VokFlag.so"))
        << plugin << ":\n" << deps;
    EXPECT_NE(Output({"readelf", "-d", plugins + plugin}).find("[$ORIGIN/"), std::string::npos) << plugin;
  }
}

}  // namespace
