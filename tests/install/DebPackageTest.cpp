// make deb, as Debian and a Debian user meet it: dpkg-buildpackage makes the
// eight packages and their debugging symbols, dpkg-shlibdeps without a
// warning; lintian finds no error and no warning in them; each holds its
// own part, and only the screen driver's package needs GTK; installed with
// dpkg into a scratch root (no privileges needed), the plug-ins work with
// only the packages a headless host takes, ffmpeg and GStreamer running the
// packaged frei0r filter and GStreamer the packaged elements without being
// told where the libraries are; then the program runs from an empty
// environment, and removing the packages leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/install/StagedInstall.h"
#include "tests/support/PngFile.h"

namespace {
namespace fs = std::filesystem;

#ifdef VOK_DEB_BUILD_DIR
// What a headless host takes (a plug-in, the libraries, the sample library),
// then what only the program and hosts of their own add.
const char* const kHeadless[] = {"libvokflag1", "vokflag-data", "frei0r-plugins-vokflag", "gstreamer1.0-vokflag",
                                 "obs-vokflag"};
const char* const kDesktop[] = {"vokflag", "vokflag-gtk", "libvokflag-dev"};

std::vector<std::string> AllPackages() {
  std::vector<std::string> all(std::begin(kHeadless), std::end(kHeadless));
  all.insert(all.end(), std::begin(kDesktop), std::end(kDesktop));
  return all;
}

// The sample library is the same on every architecture.
std::string Architecture(const std::string& package) { return package == "vokflag-data" ? "all" : "amd64"; }

std::string DebFile(const std::string& package) {
  return std::string(VOK_DEB_BUILD_DIR) + "/" + package + "_" + VOK_VERSION + "_" + Architecture(package) + ".deb";
}

std::string Field(const std::string& package, const std::string& field) {
  return Shell("dpkg-deb -f " + ShellQuote(DebFile(package)) + " " + field).out;
}

// Every line of `text` that starts with `prefix`.
std::string LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string line, found;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) found += line + "\n";
  return found;
}

std::string ReadText(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Files (not folders) under `root`, as paths relative to it.
std::vector<std::string> FilesUnder(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) files.push_back(fs::relative(e.path(), root).string());
  return files;
}

// dpkg working on a scratch root of its own: its own database, maintainer
// scripts (ours have none) run outside a chroot, and the system's libraries
// standing in for the dependencies the scratch database does not know.
class ScratchRoot {
public:
  ScratchRoot() {
    fs::create_directories(m_dir.File("root/var/lib/dpkg/updates"));
    fs::create_directories(m_dir.File("root/var/lib/dpkg/info"));
    WriteFileText(m_dir.File("root/var/lib/dpkg/status"), "");
  }
  std::string Root() const { return m_dir.File("root"); }
  std::string File(const std::string& name) const { return m_dir.File("root/" + name); }
  ProgramRun Dpkg(const std::string& args) const {
    return Shell("env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin dpkg --instdir=" + ShellQuote(Root()) +
                 " --admindir=" + ShellQuote(File("var/lib/dpkg")) +
                 " --log=/dev/null --force-not-root --force-depends --force-script-chrootless " + args);
  }

private:
  TempDir m_dir;
};
#endif

TEST(DebPackage, BuildsCleanInstallsRunsAndRemoves) {
#ifndef VOK_DEB_BUILD_DIR
  GTEST_SKIP() << "the packages are made and tested by the plain build";
#else
  ProgramRun made = Shell("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C " +
                          ShellQuote(VOK_SOURCE_DIR) + " deb JOBS=4 DEB_BUILD=" + ShellQuote(VOK_DEB_BUILD_DIR));
  ASSERT_EQ(made.code, 0) << made.out;
  for (const std::string& package : AllPackages()) {
    ASSERT_TRUE(PathExists(DebFile(package))) << package << " was not made:\n" << made.out;
    if (package != "libvokflag-dev" && package != "vokflag-data") {  // headers and data: nothing to strip
      EXPECT_TRUE(PathExists(
          std::string(VOK_DEB_BUILD_DIR) + "/" + package + "-dbgsym_" + VOK_VERSION + "_amd64.deb"))
          << package << " has no debugging symbols package";
    }
  }

  // Every library has a package that dpkg-shlibdeps can map it to.
  const std::string log = ReadText(std::string(VOK_DEB_BUILD_DIR) + "/dpkg-buildpackage.log");
  EXPECT_EQ(LinesStartingWith(log, "dpkg-shlibdeps: warning"), "");

  // lintian on everything the build made, informational tags and pedantic
  // ones shown: none may be an error or a warning.
  const std::string changes = std::string(VOK_DEB_BUILD_DIR) + "/vokflag_" + VOK_VERSION + "_amd64.changes";
  ProgramRun lintian = Shell("lintian -I -E --pedantic --tag-display-limit 0 " + ShellQuote(changes));
  EXPECT_EQ(lintian.code, 0) << lintian.out;
  EXPECT_EQ(LinesStartingWith(lintian.out, "E: ") + LinesStartingWith(lintian.out, "W: "), "") << lintian.out;

  // Each package its part; the libraries only in the private folder.
  struct Holds {
    const char* package;
    std::vector<std::string> files;
  };
  const std::string lib = "./usr/lib/x86_64-linux-gnu/vokflag/";
  const Holds holds[] = {
      {"vokflag",
       {"./usr/bin/vokflag", "./usr/share/man/man1/vokflag.1.gz", "./usr/share/man/man7/vokflag-plugins.7.gz",
        "./usr/share/bash-completion/completions/vokflag", "./usr/share/doc/vokflag/README.md.gz",
        "./usr/share/doc/vokflag/docs/formats.md.gz", "./usr/share/doc/vokflag/copyright"}},
      {"vokflag-data",
       {"./usr/share/vokflag/flags/INDEX.FLG", "./usr/share/vokflag/flags/Sub1/CHN.png",
        "./usr/share/doc/vokflag-data/copyright"}},
      {"vokflag-gtk", {lib + "libvokscreen_gtk.so", "./usr/share/doc/vokflag-gtk/copyright"}},
      {"libvokflag1",
       {lib + "VokFlag.so.1", lib + "libvokplatform.so.1", lib + "libVokDocument.so.1", lib + "libVokPicture.so.1",
        lib + "libvokhostkit.so.1", "./usr/share/doc/libvokflag1/copyright"}},
      {"libvokflag-dev",
       {"./usr/include/vokflag/flag/VokFlagObj.h", "./usr/lib/x86_64-linux-gnu/cmake/VokFlag/VokFlagConfig.cmake",
        "./usr/lib/x86_64-linux-gnu/pkgconfig/vokflag.pc", lib + "VokFlag.so", lib + "libvokplatform.so"}},
      {"frei0r-plugins-vokflag",
       {"./usr/lib/frei0r-1/vokflag.so", "./usr/lib/frei0r-1/vokflag_src.so", lib + "libvokfrei0r.so.1",
        "./usr/share/kdenlive/effects/frei0r_vokflag.xml", "./usr/share/mlt-7/frei0r/filter_frei0r.vokflag.yml",
        "./usr/share/shotcut/qml/filters/vokflag/meta.qml", "./usr/share/shotcut/qml/filters/vokflag/ui.qml"}},
      {"gstreamer1.0-vokflag", {"./usr/lib/x86_64-linux-gnu/gstreamer-1.0/libgstvokflag.so"}},
      {"obs-vokflag",
       {"./usr/lib/x86_64-linux-gnu/obs-plugins/vokflag-obs.so",
        "./usr/share/obs/obs-plugins/vokflag-obs/locale/en-US.ini",
        "./usr/share/obs/obs-plugins/vokflag-obs/locale/zh-CN.ini"}},
  };
  for (const Holds& h : holds) {
    const std::string contents = Shell("dpkg-deb -c " + ShellQuote(DebFile(h.package)) + " | awk '{print $6}'").out;
    for (const std::string& file : h.files)
      EXPECT_NE(contents.find(file + "\n"), std::string::npos) << file << " is not in " << h.package << ":\n" << contents;
    EXPECT_EQ(contents.find("./usr/lib/lib"), std::string::npos) << h.package << " puts a library in /usr/lib";
    EXPECT_EQ(contents.find("./usr/lib/x86_64-linux-gnu/lib"), std::string::npos) << h.package;
    // The screen driver only in its own package, the sample library only in
    // the data package.
    if (std::string(h.package) != "vokflag-gtk") {
      EXPECT_EQ(contents.find("libvokscreen_gtk"), std::string::npos) << h.package;
    }
    if (std::string(h.package) != "vokflag-data") {
      EXPECT_EQ(contents.find("./usr/share/vokflag/"), std::string::npos) << h.package;
    }
  }

  // The program's dependencies: computed libraries, its own library
  // package and the sample library at the same version; the fonts, the
  // screen driver and the completion only recommended, since only the
  // windows, the contact sheet and the shell need them. All of them are on
  // this machine.
  const std::string depends = Field("vokflag", "Depends");
  for (const char* package : {"libc6", "libstdc++6", "libpng16-16", "libpango-1.0-0"})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " missing from: " << depends;
  EXPECT_NE(depends.find(std::string("libvokflag1 (= ") + VOK_VERSION + ")"), std::string::npos) << depends;
  EXPECT_NE(depends.find(std::string("vokflag-data (= ") + VOK_VERSION + ")"), std::string::npos) << depends;
  EXPECT_EQ(Field("vokflag", "Recommends"), std::string("bash-completion, fonts-liberation2, fonts-noto-cjk, "
                                                        "vokflag-gtk (= ") + VOK_VERSION + ")\n");
  EXPECT_EQ(Field("vokflag", "Version"), std::string(VOK_VERSION) + "\n")
      << "debian/changelog and the project's version differ";
  EXPECT_EQ(Field("vokflag-data", "Architecture"), "all\n");
  EXPECT_EQ(Field("vokflag-data", "Depends"), "\n");
  const std::string libDepends = Field("libvokflag1", "Depends");
  for (const char* package : {"libjpeg62-turbo", "libgif7", "libexpat1", "libicu72"})
    EXPECT_NE(libDepends.find(package), std::string::npos) << package << " missing from: " << libDepends;
  const std::string gtkDepends = Field("vokflag-gtk", "Depends");
  EXPECT_NE(gtkDepends.find("libgtk-3-0"), std::string::npos) << gtkDepends;
  EXPECT_NE(gtkDepends.find(std::string("libvokflag1 (= ") + VOK_VERSION + ")"), std::string::npos) << gtkDepends;
  // A headless host's packages neither depend on nor recommend anything
  // that brings GTK, nor the program that recommends the screen driver;
  // each plug-in package names the libraries' package at its own version.
  for (const char* package : kHeadless) {
    const std::string needs = Field(package, "Depends") + Field(package, "Recommends") + Field(package, "Pre-Depends");
    for (const char* desktop : {"gtk", "libgdk", "fonts-", "vokflag-gtk", "vokflag (", "vokflag,", "vokflag\n"})
      EXPECT_EQ(needs.find(desktop), std::string::npos) << package << " needs " << desktop << ": " << needs;
    const std::string name = package;
    if (name != "vokflag-data" && name != "libvokflag1") {
      EXPECT_NE(needs.find(std::string("libvokflag1 (= ") + VOK_VERSION + ")"), std::string::npos) << needs;
      EXPECT_EQ(Field(package, "Recommends"), "vokflag-data\n") << package;
    }
  }
  // The libraries' shlibs file, which hosts of their own built against
  // libvokflag-dev get their dependency from.
  EXPECT_EQ(Shell("dpkg-deb -I " + ShellQuote(DebFile("libvokflag1")) + " shlibs | grep '^libvokplatform '").out,
            std::string("libvokplatform 1 libvokflag1 (= ") + VOK_VERSION + ")\n");

  // First what a headless host takes, alone.
  ScratchRoot root;
  std::string headless;
  for (const char* package : kHeadless) headless += " " + ShellQuote(DebFile(package));
  ProgramRun installed = root.Dpkg("-i" + headless);
  ASSERT_EQ(installed.code, 0) << installed.out;
  TempDir home;

  // ffmpeg runs the packaged filter, which finds the libraries and the
  // sample library relative to itself: only the plug-in folder is named.
  const std::string painted = home.File("ffmpeg.png");
  ProgramRun ffmpeg = Shell("env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(home.Path()) +
                            " FREI0R_PATH=" + ShellQuote(root.File("usr/lib/frei0r-1")) +
                            " ffmpeg -nostdin -v error -y -f lavfi -i color=c=black:s=64x48,format=bgra -vf " +
                            ShellQuote("frei0r=filter_name=vokflag:filter_params=JPN|n|0|0|1|1|replace||||stretch") +
                            " -frames:v 1 " + ShellQuote(painted));
  ASSERT_EQ(ffmpeg.code, 0) << ffmpeg.out;
  BgraImage video;
  ASSERT_TRUE(ReadPng(painted, video));
  // JPN: white at the corner, red at the centre.
  EXPECT_EQ(video.At(2, 2), 0xFFFFFFFFu) << std::hex << video.At(2, 2);
  const uint32_t middle = video.At(32, 24);
  EXPECT_GT((middle >> 16) & 0xFF, 150u) << std::hex << middle;
  EXPECT_LT((middle >> 8) & 0xFF, 80u) << std::hex << middle;

  // The OBS source, where libobs looks, finds the module's libraries
  // relative to itself.
  ProgramRun obsLibs =
      Shell("env -i ldd " + ShellQuote(root.File("usr/lib/x86_64-linux-gnu/obs-plugins/vokflag-obs.so")));
  EXPECT_EQ(obsLibs.code, 0) << obsLibs.out;
  EXPECT_EQ(obsLibs.out.find("not found"), std::string::npos) << obsLibs.out;
  EXPECT_NE(obsLibs.out.find("libvokhostkit.so.1 => " + root.File("usr/lib/x86_64-linux-gnu/")), std::string::npos)
      << obsLibs.out;
  // No plug-in loads GTK.
  for (const char* plugin : {"usr/lib/x86_64-linux-gnu/obs-plugins/vokflag-obs.so", "usr/lib/frei0r-1/vokflag.so",
                             "usr/lib/x86_64-linux-gnu/gstreamer-1.0/libgstvokflag.so"}) {
    ProgramRun libs = Shell("env -i ldd " + ShellQuote(root.File(plugin)));
    EXPECT_EQ(libs.out.find("gtk"), std::string::npos) << plugin << ":\n" << libs.out;
  }

  // GStreamer's frei0r wrapper finds the packaged plug-ins too.
  ProgramRun gst = Shell("env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(home.Path()) + " GST_REGISTRY=" +
                         ShellQuote(home.File("registry.bin")) + " FREI0R_PATH=" +
                         ShellQuote(root.File("usr/lib/frei0r-1")) + " gst-inspect-1.0 frei0r-filter-vokflag");
  EXPECT_EQ(gst.code, 0) << gst.out;
  EXPECT_NE(gst.out.find("Paints a flag"), std::string::npos) << gst.out;

  // GStreamer's own elements, from the packaged plug-in folder standing in
  // for the system's; the plug-in finds the libraries relative to itself.
  ProgramRun elements = Shell("env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(home.Path()) + " GST_REGISTRY=" +
                              ShellQuote(home.File("registry-own.bin")) + " GST_PLUGIN_SYSTEM_PATH_1_0=" +
                              ShellQuote(root.File("usr/lib/x86_64-linux-gnu/gstreamer-1.0")) +
                              " gst-inspect-1.0 vokflagoverlay");
  EXPECT_EQ(elements.code, 0) << elements.out;
  EXPECT_NE(elements.out.find("Filter/Effect/Video"), std::string::npos) << elements.out;

  // Then the program, its screen driver and the development files.
  std::string desktop;
  for (const char* package : kDesktop) desktop += " " + ShellQuote(DebFile(package));
  ProgramRun added = root.Dpkg("-i" + desktop);
  ASSERT_EQ(added.code, 0) << added.out;
  const std::string program = root.File("usr/bin/vokflag");
  ProgramRun version = Shell("env -i " + ShellQuote(program) + " --version");
  EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), std::string("vokflag ") + VOK_VERSION + "\n");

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
  // ffmpeg's frame above is the program's, pixel for pixel.
  EXPECT_EQ(video.At(2, 2), image.At(2, 2)) << std::hex << video.At(2, 2);
  EXPECT_EQ(video.At(32, 24), image.At(32, 24)) << std::hex << video.At(32, 24);

  // Removed, the packages leave nothing but dpkg's own database.
  std::string names;
  for (const std::string& package : AllPackages()) names += " " + package;
  ProgramRun purged = root.Dpkg("--purge" + names);
  ASSERT_EQ(purged.code, 0) << purged.out;
  std::string left;
  for (const std::string& file : FilesUnder(root.Root()))
    if (file.rfind("var/lib/dpkg/", 0) != 0) left += file + "\n";
  EXPECT_EQ(left, "") << "left behind in the scratch root";
  std::error_code ec;
  EXPECT_FALSE(fs::exists(root.File("usr"), ec)) << "folders left behind in the scratch root";
#endif
}
}  // namespace
