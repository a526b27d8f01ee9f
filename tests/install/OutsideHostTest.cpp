// Writing a host: a tiny host (tests/install/outside-host) is built outside
// the tree against a staged install, once through the CMake package and once
// through the pkg-config file, then loads the module, opens the library the
// installed sample names, paints a flag and prints a pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/install/StagedInstall.h"

namespace {
namespace fs = std::filesystem;

// The sanitizer builds' libraries need the host built the same way.
const std::string kFlags = VOK_HOST_CXX_FLAGS;

// The module file that ldd says the host loads, as a canonical path.
fs::path ModuleLoadedFrom(const std::string& ldd) {
  const std::string key = "VokFlag.so.1 => ";
  const size_t at = ldd.find(key);
  if (at == std::string::npos) return {};
  const size_t from = at + key.size(), to = ldd.find(" (", from);
  std::error_code ec;
  fs::path found = fs::canonical(ldd.substr(from, to - from), ec);
  return ec ? fs::path() : found;
}

// Runs the built host on flag CHN with a configuration naming the installed
// sample library.
ProgramRun RunHost(const std::string& host, const std::string& prefix, const TempDir& work, const std::string& args) {
  WriteFileText(work.File("win/VokClient.ini"), "[DATA_PATH]\nFlag=" + prefix + "/share/vokflag/flags\n");
  return Shell("env -i WINDIR=" + ShellQuote(work.File("win")) + " " + ShellQuote(host) + " " + args);
}

TEST(OutsideHost, BuildsAgainstTheInstalledPrefixAndDrawsAFlag) {
  StagedInstall install("/opt/vokflag");
  ASSERT_TRUE(install.Ok()) << install.Log();
  const std::string prefix = install.Prefix();
  for (const char* file : {"/include/vokflag/flag/VokFlagObj.h", "/include/vokflag/module/VokFlagExports.h",
                           "/include/vokflag/platform/CString.h", "/include/vokflag/hostapi/VokMemBlock.h",
                           "/" VOK_CMAKE_INSTALL_LIBDIR "/cmake/VokFlag/VokFlagConfig.cmake",
                           "/" VOK_CMAKE_INSTALL_LIBDIR "/pkgconfig/vokflag.pc"})
    EXPECT_TRUE(fs::exists(prefix + file)) << file << " is not installed";

  TempDir work;
  fs::copy(VOK_SOURCE_DIR "/tests/install/outside-host", work.File("src"), fs::copy_options::recursive);
  struct Way {
    const char* label;
    std::string build;  // shell commands that leave the host at work/host
  };
  const Way ways[] = {
      {"CMake package",
       ShellQuote(VOK_CMAKE_COMMAND) + " -S src -B build -DCMAKE_PREFIX_PATH=" + ShellQuote(prefix) +
           " -DCMAKE_CXX_COMPILER=" + ShellQuote(VOK_CXX_COMPILER) + " -DCMAKE_CXX_FLAGS=" + ShellQuote(kFlags) + " && " +
           ShellQuote(VOK_CMAKE_COMMAND) + " --build build && cp build/host host"},
      // pkg-config users name the library folder for the run time themselves.
      {"pkg-config",
       "export PKG_CONFIG_PATH=" + ShellQuote(prefix + "/" VOK_CMAKE_INSTALL_LIBDIR "/pkgconfig") + " && " + ShellQuote(VOK_CXX_COMPILER) +
           " -std=c++20 " + kFlags + " src/host.cpp -o host $(pkg-config --cflags --libs vokflag)" +
           " -Wl,-rpath,$(pkg-config --variable=libdir vokflag)"},
  };
  for (const Way& way : ways) {
    fs::remove_all(work.File("build"));
    fs::remove(work.File("host"));
    ProgramRun built = Shell("cd " + ShellQuote(work.Path()) + " && " + way.build);
    ASSERT_EQ(built.code, 0) << way.label << ":\n" << built.out;
    // Nothing of the build tree is reached: only the staged prefix.
    ProgramRun deps = Shell("ldd " + ShellQuote(work.File("host")));
    EXPECT_EQ(ModuleLoadedFrom(deps.out), fs::canonical(prefix + "/" VOK_INSTALL_LIBDIR "/VokFlag.so")) << way.label << ":\n" << deps.out;
    EXPECT_EQ(deps.out.find(VOK_BINARY_DIR), std::string::npos) << way.label << ":\n" << deps.out;

    // CHN's red field at the bottom right, and a flag the library lacks.
    ProgramRun red = RunHost(work.File("host"), prefix, work, "CHN 60 45");
    EXPECT_EQ(red.code, 0) << way.label << ": " << red.out;
    EXPECT_EQ(red.out, "FFEE1C25\n") << way.label;
    ProgramRun missing = RunHost(work.File("host"), prefix, work, "XYZ 60 45");
    EXPECT_EQ(missing.code, 1) << way.label << ": " << missing.out;
    EXPECT_NE(missing.out.find("flag XYZ could not be painted"), std::string::npos) << way.label << ": " << missing.out;
  }
}

// The code block of `language` that follows `from` in `text`; empty when
// there is none.
std::string Block(const std::string& text, size_t from, const std::string& language) {
  const std::string fence = "```" + language + "\n";
  const size_t start = text.find(fence, from);
  if (start == std::string::npos) return std::string();
  const size_t body = start + fence.size(), end = text.find("```", body);
  return end == std::string::npos ? std::string() : text.substr(body, end - body);
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The README's "Writing a host", as written there: its host.cpp and
// CMakeLists.txt, built and run with its own commands on a fresh install
// (its $HOME/.local standing for the staged prefix), print what it says.
TEST(OutsideHost, TheReadmeExampleRunsAsWritten) {
  const std::vector<unsigned char> bytes = ReadFileBytes(VOK_SOURCE_DIR "/README.md");
  const std::string readme(bytes.begin(), bytes.end());
  const size_t section = readme.find("\n## Writing a host\n");
  ASSERT_NE(section, std::string::npos);
  // Each block after the words that introduce it.
  const std::string code = Block(readme, readme.find("`host.cpp`:", section), "cpp"),
                    cmake = Block(readme, readme.find("its `CMakeLists.txt`:", section), "cmake"),
                    commands = Block(readme, readme.find("Built and run against", section), "sh");
  ASSERT_FALSE(code.empty() || cmake.empty() || commands.empty()) << "the section lost a code block";
  const size_t said = readme.find("prints `", readme.find(commands, section));
  ASSERT_NE(said, std::string::npos);
  const std::string printed = readme.substr(said + 8, readme.find('`', said + 8) - said - 8);

  StagedInstall install("/home/someone/.local");
  ASSERT_TRUE(install.Ok()) << install.Log();
  TempDir work;
  WriteFileText(work.File("host.cpp"), code);
  ASSERT_NE(cmake.find("project(host LANGUAGES CXX)\n"), std::string::npos) << cmake;
  // A sanitizer build's libraries need the host built the same way.
  WriteFileText(work.File("CMakeLists.txt"), ReplaceAll(cmake, "project(host LANGUAGES CXX)\n",
                                                        "project(host LANGUAGES CXX)\nset(CMAKE_CXX_FLAGS \"" +
                                                            kFlags + "\")\n"));
  const std::string script = ReplaceAll(commands, "$HOME/.local", install.Prefix());
  // A fresh user: an empty environment and home, only the sanitizers'
  // settings kept for a sanitizer build.
  ProgramRun ran = Shell("cd " + ShellQuote(work.Path()) + " && env -i PATH=/usr/bin:/bin HOME=" +
                         ShellQuote(work.File("home")) + " ASAN_OPTIONS=" + ShellQuote(Env("ASAN_OPTIONS")) +
                         " LSAN_OPTIONS=" + ShellQuote(Env("LSAN_OPTIONS")) + " CXX=" + ShellQuote(VOK_CXX_COMPILER) +
                         " sh -e -c " + ShellQuote(script));
  ASSERT_EQ(ran.code, 0) << script << "\n" << ran.out;
  EXPECT_NE(ran.out.find(printed + "\n"), std::string::npos) << "the README says it prints " << printed << ":\n"
                                                             << ran.out;
  EXPECT_FALSE(PathExists(work.File("home/.config/vok/VokClient.ini"))) << "the user's own configuration was made";
}
}  // namespace
