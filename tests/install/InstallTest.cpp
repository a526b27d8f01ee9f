// make install's result, run as a user runs it: the build is installed into
// a scratch folder under each of the two prefixes make install uses (the
// user's ~/.local and a system prefix), and the installed program is started
// from an empty environment. It must find every library it needs and the
// sample library beside it, without the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/install/StagedInstall.h"
#include "tests/support/PngFile.h"

namespace {
namespace fs = std::filesystem;

struct Layout {
  const char* label;
  const char* prefix;
};
const Layout kLayouts[] = {{"make install (the user's folder)", "/home/someone/.local"},
                           {"make install PREFIX=/usr/local", "/usr/local"}};

// Every ELF file of the install, found by its magic number.
std::vector<std::string> ElfFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::vector<unsigned char> head = ReadFileBytes(e.path().string());
    if (head.size() > 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
      files.push_back(e.path().string());
  }
  return files;
}

TEST(InstalledProgram, RunsFromAnEmptyEnvironmentInBothLayouts) {
  for (const Layout& layout : kLayouts) {
    StagedInstall install(layout.prefix);
    ASSERT_TRUE(install.Ok()) << layout.label << ":\n" << install.Log();
    const std::string prefix = install.Prefix(), program = prefix + "/bin/vokflag";
    ASSERT_TRUE(fs::exists(program)) << layout.label;

    // Every library the program, the module and the plug-ins need is among
    // those installed, the host libraries included.
    const std::vector<std::string> elves = ElfFiles(install.Stage());
    EXPECT_GE(elves.size(), 10u) << layout.label;
    for (const std::string& file : elves) {
      // The plug-ins name the configured prefix (tests/frei0r, tests/obs).
      if (file.find("/frei0r-1/") != std::string::npos || file.find("/obs-plugins/") != std::string::npos) continue;
      ProgramRun deps = Shell("env -i ldd " + ShellQuote(file));
      EXPECT_EQ(deps.out.find("not found"), std::string::npos) << layout.label << ": " << file << "\n" << deps.out;
      EXPECT_EQ(deps.out.find(VOK_BINARY_DIR), std::string::npos)
          << layout.label << ": " << file << " still reaches into the build tree\n" << deps.out;
    }

    ProgramRun version = Shell("env -i " + ShellQuote(program) + " --version");
    EXPECT_EQ(version.code, 0) << layout.label << ": " << version.out;
    EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), std::string("vokflag ") + VOK_VERSION + "\n")
        << layout.label;

    // No configured library: the installed sample library is used, found
    // beside the program's bin/ folder.
    TempDir home;
    const std::string out = home.File("chn.png");
    ProgramRun draw = Shell("cd " + ShellQuote(home.Path()) + " && env -i HOME=" + ShellQuote(home.Path()) + " " +
                                ShellQuote(program) + " draw --flag CHN --frame 64x48 -o " + ShellQuote(out));
    ASSERT_EQ(draw.code, 0) << layout.label << ": " << draw.out;
    EXPECT_NE(draw.out.find(prefix + "/share/vokflag/flags"), std::string::npos) << layout.label << ": " << draw.out;
    BgraImage image;
    ASSERT_TRUE(ReadPng(out, image)) << layout.label;
    ASSERT_EQ(image.width, 64);
    // The flag's red field, far from its stars, bottom right.
    EXPECT_EQ(image.At(60, 45), 0xFFEE1C25u) << layout.label << std::hex << " " << image.At(60, 45);
  }
}
// The run path the build gives everything it links is relative to each file,
// never the build folder's own path: the install rewrites the run path in
// place, in a string as long as the build's, so a path there would make the
// packages of two builds in two folders differ in every file's layout
// (make reproducible builds them so; this is its quick check).
TEST(BuildTree, RunPathNamesNoFolderOfTheBuild) {
  const std::vector<std::string> elves = ElfFiles(VOK_BINARY_DIR "/lib");
  EXPECT_GE(elves.size(), 10u);
  for (const std::string& file : elves) {
    ProgramRun dynamic = Shell("readelf -d " + ShellQuote(file) + " | grep -E 'RPATH|RUNPATH'");
    EXPECT_NE(dynamic.out.find("$ORIGIN"), std::string::npos) << file << ":\n" << dynamic.out;
    EXPECT_EQ(dynamic.out.find(VOK_BINARY_DIR), std::string::npos) << file << ":\n" << dynamic.out;
  }
}
}  // namespace
