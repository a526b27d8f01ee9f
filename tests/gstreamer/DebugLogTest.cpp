// The plug-in keeps to GStreamer's habits: what it has to say goes into the
// debug log under its own categories, and stderr stays the program's. The
// pipeline below makes the host kit speak: the first overlay names no
// library, so the built-in sample library is used (a note), and the second
// asks for another folder, which is read apart and is not there, which is a
// paint's fault and an element warning.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

struct LaunchRun {
  TempDir dir;
  ProgramRun run;
  std::string otherLibrary = dir.File("other-library");

  // gst-launch-1.0 over the pipeline with `options` (-q, --gst-debug-help)
  // first and the debug log set to `debug`, without a configured library.
  void Launch(const std::vector<std::string>& options, const std::string& debug) {
    std::vector<std::string> args = {"gst-launch-1.0"};
    args.insert(args.end(), options.begin(), options.end());
    for (const std::string& word : std::vector<std::string>{"videotestsrc", "num-buffers=2", "!", "video/x-raw,format=BGRA,width=64,height=48", "!", "vokflagoverlay",
          "!", "vokflagoverlay", "flag=NOPE", "library=" + otherLibrary, "!", "fakesink"})
      args.push_back(word);
    ProgramOptions tool = ToolOptions();
    tool.set.push_back({"WINDIR", dir.File("windows")});
    tool.set.push_back({"GST_DEBUG_NO_COLOR", "1"});
    if (debug.empty())
      tool.unset.push_back("GST_DEBUG");
    else
      tool.set.push_back({"GST_DEBUG", debug});
    run = RunProgram(args, tool);
  }
};

// The log lines of `category` at `level` (INFO, WARN, ...) that say `what`;
// with `fromFile`, only those written by that source file.
int LogLines(const std::string& log, const std::string& level, const std::string& category, const std::string& what,
             const std::string& fromFile = "") {
  std::istringstream in(log);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string time, pid, thread, lineLevel, lineCategory, where;
    words >> time >> pid >> thread >> lineLevel >> lineCategory >> where;
    n += lineLevel == level && lineCategory == category && line.find(what) != std::string::npos &&
         (fromFile.empty() || where.rfind(fromFile + ":", 0) == 0);
  }
  return n;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const char* const kSampleNote = "no flag library is configured; using the built-in sample library in ";
const char* const kOtherFolder = "\" is not used: this process already uses";
const char* const kNotPainted = "\"NOPE\" of the library \"";

}  // namespace

TEST(DebugLog, QuietPipelineWritesNothing) {
  StartGStreamer();
  LaunchRun quiet;
  quiet.Launch({"-q"}, "");
  EXPECT_EQ(quiet.run.code, 0) << quiet.run.err;
  EXPECT_EQ(quiet.run.err, "") << "the host kit's notices reach stderr";
  EXPECT_EQ(quiet.run.out, "");
}

// Without -q the fault is the one element warning gst-launch-1.0 shows, and
// the notices still stay out of stderr.
TEST(DebugLog, FaultIsOneElementWarning) {
  StartGStreamer();
  LaunchRun loud;
  loud.Launch({}, "");
  EXPECT_EQ(loud.run.code, 0) << loud.run.out << loud.run.err;
  EXPECT_EQ(Count(loud.run.out, "WARNING: from element"), 1) << loud.run.out;
  EXPECT_NE(loud.run.out.find(kNotPainted), std::string::npos) << loud.run.out;
  EXPECT_EQ(loud.run.err, "");
}

// The note is an INFO line and the trouble a WARN line of the plug-in's
// category, once each; the fault's warning is logged there too, never in
// GStreamer's "default" category, and each element logs in its own.
TEST(DebugLog, NoticesAreLinesOfThePluginsCategories) {
  StartGStreamer();
  LaunchRun logged;
  logged.Launch({"-q"}, "default:5,vokflag*:5");
  const std::string& log = logged.run.err;
  EXPECT_EQ(logged.run.code, 0) << log;
  EXPECT_EQ(LogLines(log, "INFO", "vokflag", kSampleNote), 1) << log;
  EXPECT_EQ(LogLines(log, "WARN", "vokflag", kOtherFolder), 0) << "another library is read apart, not refused\n" << log;
  EXPECT_EQ(LogLines(log, "WARN", "vokflag", kNotPainted), 1) << log;
  EXPECT_EQ(LogLines(log, "DEBUG", "vokflagoverlay", "started"), 2) << log;
  for (const char* level : {"ERROR", "WARN", "FIXME", "INFO", "DEBUG", "LOG", "TRACE"})
    for (const char* file : {"Plugin.cpp", "GstFrames.cpp", "FlagProperties.cpp", "VokFlagOverlay.cpp", "VokFlagSrc.cpp"})
      EXPECT_EQ(LogLines(log, level, "default", "", file), 0) << file << " logs in the default category\n" << log;
  EXPECT_EQ(Count(log, "vokflag: "), 0) << "a notice went to stderr beside the log:\n" << log;
}

// gst-launch-1.0 --gst-debug-help lists the categories with their
// descriptions once the plug-in is loaded.
TEST(DebugLog, CategoriesAreRegistered) {
  StartGStreamer();
  ProgramOptions tool = ToolOptions();
  tool.set.push_back({"GST_DEBUG_NO_COLOR", "1"});
  ProgramRun help = RunProgram({"gst-launch-1.0", "--gst-debug-help"}, tool);
  ASSERT_EQ(help.code, 0) << help.err;
  for (const char* category : {"vokflag", "vokflagoverlay", "vokflagsrc"}) {
    std::istringstream in(help.out);
    bool listed = false;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string name, colour, description;
      words >> name >> colour >> std::ws;
      std::getline(words, description);
      listed |= name == category && !description.empty();
    }
    EXPECT_TRUE(listed) << category << " is not listed with a description:\n" << help.out;
  }
}
