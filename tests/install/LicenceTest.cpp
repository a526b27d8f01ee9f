// The project's licence, the Expat (MIT) licence of LICENSE, is what every
// place that declares one says: the Debian copyright file (word for word),
// the installed pkg-config file, the program's --version and the GStreamer
// plug-in, whose licence GStreamer shows and checks against its list of
// known ones.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/install/StagedInstall.h"

namespace {

std::string ReadText(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The words of `text` from the line starting with `from` on, with
// debian/copyright's paragraph dots and leading spaces gone.
std::string WordsFrom(const std::string& text, const std::string& from) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return "";
  std::istringstream in(text.substr(start));
  std::string word, words;
  while (in >> word)
    if (word != ".") words += word + " ";
  return words;
}

TEST(Licence, LicenseDebianCopyrightPkgConfigAndGStreamerAgree) {
  const std::string licence = ReadText(VOK_SOURCE_DIR "/LICENSE");
  EXPECT_EQ(licence.rfind("MIT License\n", 0), 0u) << licence;
  EXPECT_NE(licence.find("Copyright (c) 2026-2027 VokFlag developers\n"), std::string::npos) << licence;
  const std::string copyright = ReadText(VOK_SOURCE_DIR "/debian/copyright");
  EXPECT_NE(copyright.find("Copyright: 2026-2027 VokFlag developers\nLicense: Expat\n"), std::string::npos);
  const std::string text = WordsFrom(licence, "Permission is hereby granted");
  EXPECT_GT(text.size(), 900u);
  EXPECT_EQ(WordsFrom(copyright, "Permission is hereby granted"), text);

  StagedInstall install("/usr/local");
  ASSERT_TRUE(install.Ok()) << install.Log();
  ProgramRun pc = Shell("env -i PATH=/usr/bin:/bin PKG_CONFIG_PATH=" +
                        ShellQuote(install.Prefix() + "/" VOK_CMAKE_INSTALL_LIBDIR "/pkgconfig") +
                        " pkg-config --validate vokflag && grep '^License:' " +
                        ShellQuote(install.Prefix() + "/" VOK_CMAKE_INSTALL_LIBDIR "/pkgconfig/vokflag.pc"));
  EXPECT_EQ(pc.out, "License: MIT\n") << pc.out;
  ProgramRun version = Shell("env -i " + ShellQuote(install.Prefix() + "/bin/vokflag") + " --version");
  EXPECT_NE(version.out.find("\nCopyright (C) 2026-2027 VokFlag developers\nLicense: Expat (MIT)"), std::string::npos)
      << version.out;

  TempDir home;
#ifdef VOK_HOST_TOOL_PRELOAD
  const std::string preload = "LD_PRELOAD=" + ShellQuote(VOK_HOST_TOOL_PRELOAD) + " ASAN_OPTIONS=detect_leaks=0 ";
#else
  const std::string preload;
#endif
  ProgramRun gst = Shell("env -i " + preload + "PATH=/usr/bin:/bin HOME=" + ShellQuote(home.Path()) + " GST_REGISTRY=" +
                         ShellQuote(home.File("registry.bin")) + " GST_PLUGIN_SYSTEM_PATH_1_0=" +
                         ShellQuote(VOK_GST_BUILD_DIR) + " gst-inspect-1.0 vokflag");
  ASSERT_EQ(gst.code, 0) << gst.out;
  EXPECT_NE(gst.out.find("  License                  MIT/X11\n"), std::string::npos) << gst.out;
}
}  // namespace
