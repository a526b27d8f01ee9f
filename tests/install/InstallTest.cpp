// make install's result, run as a user runs it: the build is installed into
// a scratch folder under each of the two prefixes make install uses (the
// user's ~/.local and a system prefix), and the installed program is started
// from an empty environment. It must find every library it needs and the
// sample library beside it, without the build tree.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/install/StagedInstall.h"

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
      if (file.find("/frei0r-1/") != std::string::npos) continue;  // they name the configured prefix (tests/frei0r)
      ShellResult deps = RunShell("env -i ldd " + ShellQuote(file));
      EXPECT_EQ(deps.output.find("not found"), std::string::npos) << layout.label << ": " << file << "\n" << deps.output;
      EXPECT_EQ(deps.output.find(VOK_BINARY_DIR), std::string::npos)
          << layout.label << ": " << file << " still reaches into the build tree\n" << deps.output;
    }

    ShellResult version = RunShell("env -i " + ShellQuote(program) + " --version");
    EXPECT_EQ(version.exit, 0) << layout.label << ": " << version.output;
    EXPECT_EQ(version.output, std::string("vokflag ") + VOK_VERSION + "\n") << layout.label;

    // No configured library: the installed sample library is used, found
    // beside the program's bin/ folder.
    TempDir home;
    const std::string out = home.File("chn.png");
    ShellResult draw = RunShell("cd " + ShellQuote(home.Path()) + " && env -i HOME=" + ShellQuote(home.Path()) + " " +
                                ShellQuote(program) + " draw --flag CHN --frame 64x48 -o " + ShellQuote(out));
    ASSERT_EQ(draw.exit, 0) << layout.label << ": " << draw.output;
    EXPECT_NE(draw.output.find(prefix + "/share/vokflag/flags"), std::string::npos) << layout.label << ": " << draw.output;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str())) << layout.label;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    ASSERT_EQ(image.width, 64u);
    // The flag's red field, far from its stars, bottom right.
    const unsigned char* px = &rgba[(size_t(45) * 64 + 60) * 4];
    EXPECT_GT(px[0], 200) << layout.label;
    EXPECT_LT(px[1], 60) << layout.label;
    EXPECT_EQ(px[3], 255) << layout.label;
  }
}
}  // namespace
