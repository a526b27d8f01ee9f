// make deb, as a Debian user meets it: the package holds the program, the
// module, the host libraries, the plug-ins where ffmpeg, melt and GStreamer
// look, the sample library, the manual, the completion and the files for
// writing a host; its dependencies come from the libraries; unpacked into a
// scratch root, its program runs from an empty environment and ffmpeg runs
// its filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/install/StagedInstall.h"
#include "tests/support/PngFile.h"

namespace {

#ifdef VOK_DEB_BUILD_DIR
// Builds the package (again only what changed) in a folder of this build.
std::string MakeDeb(std::string& log) {
  ProgramRun r = Shell("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C " +
                           ShellQuote(VOK_SOURCE_DIR) + " deb JOBS=4 DEB_BUILD=" + ShellQuote(VOK_DEB_BUILD_DIR));
  log = r.out;
  if (r.code != 0) return std::string();
  std::string last = r.out.substr(0, r.out.find_last_not_of('\n') + 1);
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

  const std::string contents = Shell("dpkg-deb -c " + ShellQuote(deb)).out;
  for (const char* file : {"./usr/bin/vokflag", "./usr/lib/VokFlag.so", "./usr/lib/libvokplatform.so",
                           "./usr/lib/libVokDocument.so", "./usr/lib/libvokscreen_gtk.so", "./usr/lib/libVokPicture.so", "./usr/lib/libvokfrei0r.so", "./usr/lib/libvokhostkit.so",
                           "./usr/lib/frei0r-1/vokflag.so", "./usr/lib/frei0r-1/vokflag_src.so",
                           "./usr/share/vokflag/flags/INDEX.FLG", "./usr/share/vokflag/flags/Sub1/CHN.png",
                           "./usr/share/man/man1/vokflag.1", "./usr/share/bash-completion/completions/vokflag",
                           "./usr/include/vokflag/flag/VokFlagObj.h", "./usr/lib/cmake/VokFlag/VokFlagConfig.cmake",
                           "./usr/lib/pkgconfig/vokflag.pc"})
    EXPECT_NE(contents.find(std::string(file) + "\n"), std::string::npos) << file << " is not in the package";

  // Computed from the libraries the files need, one package each.
  const std::string depends = Shell("dpkg-deb -f " + ShellQuote(deb) + " Depends").out;
  for (const char* package :
       {"libc6", "libstdc++6", "libpng16-16", "libjpeg62-turbo", "libgif7", "libpugixml1v5", "libgtk-3-0"})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " missing from: " << depends;
  EXPECT_EQ(depends.find("vokflag"), std::string::npos) << "the package depends on its own libraries: " << depends;

  TempDir root;
  ProgramRun unpacked = Shell("dpkg -x " + ShellQuote(deb) + " " + ShellQuote(root.Path()));
  ASSERT_EQ(unpacked.code, 0) << unpacked.out;
  const std::string program = root.File("usr/bin/vokflag");
  ProgramRun version = Shell("env -i " + ShellQuote(program) + " --version");
  EXPECT_EQ(version.out, std::string("vokflag ") + VOK_VERSION + "\n");

  TempDir home;
  const std::string out = home.File("flag.png");
  ProgramRun draw = Shell("env -i HOME=" + ShellQuote(home.Path()) + " " + ShellQuote(program) +
                              " draw --flag JPN --frame 64x48 -o " + ShellQuote(out));
  ASSERT_EQ(draw.code, 0) << draw.out;
  EXPECT_NE(draw.out.find(root.File("usr/share/vokflag/flags")), std::string::npos) << draw.out;
  BgraImage image;
  ASSERT_TRUE(ReadPng(out, image));
  // JPN: white at the corner, red at the centre.
  EXPECT_EQ(image.At(2, 2), 0xFFFFFFFFu) << std::hex << image.At(2, 2);
  const uint32_t centre = image.At(32, 24);
  EXPECT_GT((centre >> 16) & 0xFF, 150u) << std::hex << centre;
  EXPECT_LT((centre >> 8) & 0xFF, 80u) << std::hex << centre;

  // The plug-ins name the system folder of the libraries they load.
  const std::string dyn = Shell("readelf -d " + ShellQuote(root.File("usr/lib/frei0r-1/vokflag.so"))).out;
  EXPECT_NE(dyn.find("[/usr/lib]"), std::string::npos) << dyn;
  // ffmpeg runs the packaged filter on the packaged sample library; the
  // unpacked root is not /usr, so the libraries are named for this run.
  const std::string painted = home.File("ffmpeg.png");
  ProgramRun ffmpeg = Shell("env -i PATH=/usr/bin:/bin LD_LIBRARY_PATH=" + ShellQuote(root.File("usr/lib")) +
                            " FREI0R_PATH=" + ShellQuote(root.File("usr/lib/frei0r-1")) +
                            " ffmpeg -nostdin -v error -y -f lavfi -i color=c=black:s=64x48,format=bgra -vf " +
                            ShellQuote("frei0r=filter_name=vokflag:filter_params=JPN|n|0|0|1|1|replace||" +
                                       root.File("usr/share/vokflag/flags") + "||stretch") +
                            " -frames:v 1 " + ShellQuote(painted));
  ASSERT_EQ(ffmpeg.code, 0) << ffmpeg.out;
  BgraImage video;
  ASSERT_TRUE(ReadPng(painted, video));
  EXPECT_EQ(video.At(2, 2), image.At(2, 2)) << std::hex << video.At(2, 2);
  EXPECT_EQ(video.At(32, 24), image.At(32, 24)) << std::hex << video.At(32, 24);
#endif
}
}  // namespace
