// Hosts end cleanly after an open that pruned the library. One picture of
// a copy of the sample library is gone, so every open removes its entry and
// the index is written back at the latest when the process ends (by
// VokFlagClose, or by the library's destructor when the module is unloaded
// or the process exits without it). Each host must exit with status 0 and
// leave the pruned index on disk: ffmpeg, melt and gst-launch-1.0 over the
// built plug-ins at several frame sizes, and a host of our own, linked
// against the module or opening it at run time, with and without
// VokFlagClose and dlclose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/HostToolSanitizers.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The picture taken away, and the flag that is drawn all the same.
const char kGonePicture[] = "Sub1/JPN.png";
const char kGoneName[] = "JPN.png";
const char kKeptName[] = "CHN.png";

// The name as the index holds it: UTF-16LE.
Bytes Utf16(const std::string& ascii) {
  Bytes b;
  for (char c : ascii) b.insert(b.end(), {static_cast<unsigned char>(c), 0});
  return b;
}

bool Holds(const Bytes& file, const std::string& name) {
  const Bytes needle = Utf16(name);
  return std::search(file.begin(), file.end(), needle.begin(), needle.end()) != file.end();
}

struct HostCase {
  const char* label;
  // The command line, given the library folder and a scratch folder.
  std::function<std::vector<std::string>(const std::string& library, const std::string& scratch)> command;
  bool videoTool;  // a program not built here (the sanitizer runtimes preloaded in a sanitizer build)
};

std::string FfmpegFilter(const std::string& library) {
  return "frei0r=filter_name=vokflag:filter_params=CHN|y|0.1|0.1|0.5|0.5|over||" + library + "|0|stretch";
}

std::vector<std::string> Ffmpeg(const std::string& size, const std::string& library, const std::string& scratch) {
  return {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x336699:s=" + size + ",format=bgra",
          "-vf", FfmpegFilter(library), "-frames:v", "3", scratch + "/f%02d.png"};
}

std::vector<std::string> GstLaunch(const std::string& size, const std::string& library) {
  const std::string w = size.substr(0, size.find('x')), h = size.substr(size.find('x') + 1);
  return {"gst-launch-1.0", "-q", "videotestsrc", "num-buffers=3", "!",
          "video/x-raw,format=BGRA,width=" + w + ",height=" + h, "!", "vokflagoverlay", "flag=CHN",
          "library=" + library, "wave=true", "!", "fakesink"};
}

const HostCase kHosts[] = {
    {"FfmpegAt320x200", [](auto& l, auto& s) { return Ffmpeg("320x200", l, s); }, true},
    {"FfmpegAt640x480", [](auto& l, auto& s) { return Ffmpeg("640x480", l, s); }, true},
    {"FfmpegAt1920x1080", [](auto& l, auto& s) { return Ffmpeg("1920x1080", l, s); }, true},
    {"GstLaunchAt320x240", [](auto& l, auto&) { return GstLaunch("320x240", l); }, true},
    {"GstLaunchAt1280x720", [](auto& l, auto&) { return GstLaunch("1280x720", l); }, true},
    {"Melt",
     [](auto& l, auto& s) {
       return std::vector<std::string>{"melt", "-silent", "-profile", "quarter_15", "color:0x336699ff", "out=2",
                                       "-filter", "frei0r.vokflag", "wave=1", "library=" + l, "-consumer",
                                       "avformat:" + s + "/m%02d.png", "vcodec=png", "real_time=0"};
     },
     true},
    {"LinkedHostWithClose", [](auto&, auto&) { return std::vector<std::string>{VOK_EXIT_HOST_LINKED, "close"}; },
     false},
    {"LinkedHostWithoutClose",
     [](auto&, auto&) { return std::vector<std::string>{VOK_EXIT_HOST_LINKED, "noclose"}; }, false},
    {"OpenedHostCloseAndDlclose",
     [](auto&, auto&) { return std::vector<std::string>{VOK_EXIT_HOST_OPENED, VOK_MODULE_FILE, "close", "dlclose"}; },
     false},
    {"OpenedHostCloseKeepMapped",
     [](auto&, auto&) { return std::vector<std::string>{VOK_EXIT_HOST_OPENED, VOK_MODULE_FILE, "close", "keep"}; },
     false},
    {"OpenedHostDlcloseWithoutClose",
     [](auto&, auto&) {
       return std::vector<std::string>{VOK_EXIT_HOST_OPENED, VOK_MODULE_FILE, "noclose", "dlclose"};
     },
     false},
    {"OpenedHostNeitherCloseNorDlclose",
     [](auto&, auto&) { return std::vector<std::string>{VOK_EXIT_HOST_OPENED, VOK_MODULE_FILE, "noclose", "keep"}; },
     false},
};

void PrintTo(const HostCase& host, std::ostream* os) { *os << host.label; }

class HostExit : public testing::TestWithParam<HostCase> {};

TEST_P(HostExit, ExitsWithZeroAndLeavesThePrunedIndex) {
  const HostCase& host = GetParam();
  const std::string program = host.command("", "").front();
  ASSERT_TRUE(program.find('/') != std::string::npos || ProgramOnPath(program))
      << program << " is missing (make test installs it)";
  TempDir dir;
  const std::string library = dir.File("flags"), scratch = dir.File("out");
  ProgramRun copy = RunProgram({"cp", "-R", VOK_SAMPLE_LIBRARY, library});
  ASSERT_EQ(copy.code, 0) << copy.err;
  ASSERT_EQ(RunProgram({"mkdir", "-p", scratch}).code, 0);
  const Bytes before = ReadFileBytes(library + "/INDEX.FLG");
  ASSERT_TRUE(Holds(before, kGoneName) && Holds(before, kKeptName)) << "the sample library names both pictures";
  ASSERT_EQ(std::remove((library + "/" + kGonePicture).c_str()), 0);

  ProgramOptions options;
  options.errIntoOut = true;
  options.timeoutSeconds = 120;
  WriteFileText(dir.File("config/VokClient.ini"), "[DATA_PATH]\nFlag=" + library + "\n");
  options.set = {{"WINDIR", dir.File("config")},
                 {"FREI0R_PATH", VOK_FREI0R_PLUGIN_DIR},
                 {"GST_PLUGIN_PATH", VOK_GST_PLUGIN_DIR},
                 {"GST_REGISTRY", dir.File("registry.bin")},
                 {"GST_REGISTRY_FORK", "no"}};
  if (host.videoTool) AddHostToolSanitizers(options);
  const std::vector<std::string> command = host.command(library, scratch);
  const ProgramRun run = RunProgram(command, options);
  EXPECT_EQ(run.code, 0) << CommandLine(command) << "\n" << run.out;

  const Bytes after = ReadFileBytes(library + "/INDEX.FLG");
  EXPECT_FALSE(Holds(after, kGoneName)) << "the entry of the missing picture is still in the index on disk";
  EXPECT_TRUE(Holds(after, kKeptName)) << "the index on disk lost an entry whose picture is there";
  EXPECT_LT(after.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostExit, testing::ValuesIn(kHosts),
                         [](const testing::TestParamInfo<HostCase>& info) { return info.param.label; });

}  // namespace
