// make deb, as a Debian user meets it: the package holds the program, the
// module, the host libraries, the plug-ins where ffmpeg, melt and GStreamer
// look, the sample library, the manual, the completion and the files for
// writing a host; its dependencies come from the libraries; unpacked into a
// scratch root, its program runs from an empty environment.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "tests/install/StagedInstall.h"

namespace {

#ifdef VOK_DEB_BUILD_DIR
// Builds the package (again only what changed) in a folder of this build.
std::string MakeDeb(std::string& log) {
  ShellResult r = RunShell("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C " +
                           ShellQuote(VOK_SOURCE_DIR) + " deb JOBS=4 DEB_BUILD=" + ShellQuote(VOK_DEB_BUILD_DIR));
  log = r.output;
  if (r.exit != 0) return std::string();
  std::string last = r.output.substr(0, r.output.find_last_not_of('\n') + 1);
  return last.substr(last.find_last_of('\n') + 1);
}
#endif

TEST(DebPackage, HoldsEverythingAndItsProgramRuns) {
#ifndef VOK_DEB_BUILD_DIR
  GTEST_SKIP() << "the package is made and tested by the plain build";
#else
  std::string log;
  const std::string deb = MakeDeb(log);
  ASSERT_FALSE(deb.empty()) << log;
  ASSERT_TRUE(PathExists(deb)) << deb << "\n" << log;

  const std::string contents = RunShell("dpkg-deb -c " + ShellQuote(deb)).output;
  for (const char* file : {"./usr/bin/vokflag", "./usr/lib/VokFlag.so", "./usr/lib/libvokplatform.so",
                           "./usr/lib/libVokDocument.so", "./usr/lib/libVokPicture.so", "./usr/lib/libvokfrei0r.so",
                           "./usr/lib/frei0r-1/vokflag.so", "./usr/lib/frei0r-1/vokflag_src.so",
                           "./usr/share/vokflag/flags/INDEX.FLG", "./usr/share/vokflag/flags/Sub1/CHN.png",
                           "./usr/share/man/man1/vokflag.1", "./usr/share/bash-completion/completions/vokflag",
                           "./usr/include/vokflag/flag/VokFlagObj.h", "./usr/lib/cmake/VokFlag/VokFlagConfig.cmake",
                           "./usr/lib/pkgconfig/vokflag.pc"})
    EXPECT_NE(contents.find(std::string(file) + "\n"), std::string::npos) << file << " is not in the package";

  // Computed from the libraries the files need, one package each.
  const std::string depends = RunShell("dpkg-deb -f " + ShellQuote(deb) + " Depends").output;
  for (const char* package : {"libc6", "libstdc++6", "libpng16-16", "libjpeg62-turbo", "libgif7", "libpugixml1v5"})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " missing from: " << depends;
  EXPECT_EQ(depends.find("vokflag"), std::string::npos) << "the package depends on its own libraries: " << depends;

  TempDir root;
  ShellResult unpacked = RunShell("dpkg -x " + ShellQuote(deb) + " " + ShellQuote(root.Path()));
  ASSERT_EQ(unpacked.exit, 0) << unpacked.output;
  const std::string program = root.File("usr/bin/vokflag");
  ShellResult version = RunShell("env -i " + ShellQuote(program) + " --version");
  EXPECT_EQ(version.output, std::string("vokflag ") + VOK_VERSION + "\n");

  TempDir home;
  const std::string out = home.File("flag.png");
  ShellResult draw = RunShell("env -i HOME=" + ShellQuote(home.Path()) + " " + ShellQuote(program) +
                              " draw --flag JPN --frame 64x48 -o " + ShellQuote(out));
  ASSERT_EQ(draw.exit, 0) << draw.output;
  EXPECT_NE(draw.output.find(root.File("usr/share/vokflag/flags")), std::string::npos) << draw.output;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
  // JPN: white at the corner, red at the centre.
  const unsigned char* corner = &rgba[(size_t(2) * 64 + 2) * 4];
  const unsigned char* centre = &rgba[(size_t(24) * 64 + 32) * 4];
  EXPECT_GT(corner[0], 230);
  EXPECT_GT(corner[1], 230);
  EXPECT_GT(centre[0], 150);
  EXPECT_LT(centre[1], 80);

  // The plug-ins name the system folder of the libraries they load.
  const std::string dyn = RunShell("readelf -d " + ShellQuote(root.File("usr/lib/frei0r-1/vokflag.so"))).output;
  EXPECT_NE(dyn.find("[/usr/lib]"), std::string::npos) << dyn;
#endif
}
}  // namespace
