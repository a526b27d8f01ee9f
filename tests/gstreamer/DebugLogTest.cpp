// The plug-in keeps to GStreamer's habits: what it has to say goes into the
// debug log under its own categories, and stderr stays the program's. Two
// pipelines make the host kit speak. In the first, the overlay names no
// library, so the built-in sample library is used (a note), and a second
// overlay's flag is not in it (a paint's fault, one element warning). In
// the second, the library's index is garbage: the module shows its own
// message and the host kit says the library could not be opened (trouble),
// and the overlay's flag is not painted (the element warning).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

struct Case {
  const char* label;
  bool brokenLibrary;
  const char* warned;                        // in the one element warning
  std::vector<std::pair<const char*, const char*>> logged;  // level and text in the vokflag category
};

const Case kCases[] = {
    {"sample library", false, "\"NOPE\" is not painted",
     {{"INFO", "no flag library is configured; using the built-in sample library in "},
      {"WARN", "\"NOPE\" is not painted"}}},
    {"broken library", true, "no flag library is open",
     {{"WARN", "Initialize System Flags Library Error!"},
      {"WARN", "\" could not be opened"},
      {"WARN", "no flag library is open"}}},
};

// gst-launch-1.0 over the case's pipeline with `options` (-q) first and the
// debug log set to `debug`, without a configured library.
ProgramRun Launch(const Case& c, const std::vector<std::string>& options, const std::string& debug) {
  TempDir dir;
  std::vector<std::string> args = {"gst-launch-1.0"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<std::string> pipeline = {"videotestsrc", "num-buffers=2", "!", "video/x-raw,format=BGRA,width=64,height=48",
                                       "!", "vokflagoverlay"};
  if (c.brokenLibrary) {
    WriteFileText(dir.File("INDEX.FLG"), "not an index of flags");
    pipeline.push_back("library=" + dir.Path());
  } else {
    pipeline.insert(pipeline.end(), {"!", "vokflagoverlay", "flag=NOPE"});
  }
  pipeline.insert(pipeline.end(), {"!", "fakesink"});
  args.insert(args.end(), pipeline.begin(), pipeline.end());
  ProgramOptions tool = ToolOptions();
  tool.set.push_back({"WINDIR", dir.File("windows")});
  tool.set.push_back({"GST_DEBUG_NO_COLOR", "1"});
  if (debug.empty())
    tool.unset.push_back("GST_DEBUG");
  else
    tool.set.push_back({"GST_DEBUG", debug});
  return RunProgram(args, tool);
}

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

}  // namespace

TEST(DebugLog, QuietPipelineWritesNothing) {
  StartGStreamer();
  for (const Case& c : kCases) {
    ProgramRun quiet = Launch(c, {"-q"}, "");
    EXPECT_EQ(quiet.code, 0) << c.label << "\n" << quiet.err;
    EXPECT_EQ(quiet.err, "") << c.label << ": something reached stderr";
    EXPECT_EQ(quiet.out, "") << c.label;
  }
}

// Without -q the fault is the one element warning gst-launch-1.0 shows, and
// the notices still stay out of stderr.
TEST(DebugLog, FaultIsOneElementWarning) {
  StartGStreamer();
  for (const Case& c : kCases) {
    ProgramRun loud = Launch(c, {}, "");
    EXPECT_EQ(loud.code, 0) << c.label << "\n" << loud.out << loud.err;
    EXPECT_EQ(Count(loud.out, "WARNING: from element"), 1) << c.label << "\n" << loud.out;
    EXPECT_NE(loud.out.find(c.warned), std::string::npos) << c.label << "\n" << loud.out;
    EXPECT_EQ(loud.err, "") << c.label;
  }
}

// Each notice is one line of the plug-in's category at its level; the
// fault's warning is logged there too, nothing of ours in GStreamer's
// "default" category, and each element logs in its own.
TEST(DebugLog, NoticesAreLinesOfThePluginsCategories) {
  StartGStreamer();
  for (const Case& c : kCases) {
    ProgramRun logged = Launch(c, {"-q"}, "default:5,vokflag*:5");
    const std::string& log = logged.err;
    EXPECT_EQ(logged.code, 0) << c.label << "\n" << log;
    for (const auto& [level, text] : c.logged)
      EXPECT_EQ(LogLines(log, level, "vokflag", text), 1) << c.label << ": " << level << " " << text << "\n" << log;
    EXPECT_GE(LogLines(log, "DEBUG", "vokflagoverlay", "started"), 1) << c.label << "\n" << log;
    for (const char* level : {"ERROR", "WARN", "FIXME", "INFO", "DEBUG", "LOG", "TRACE"})
      for (const char* file : {"Plugin.cpp", "GstFrames.cpp", "FlagProperties.cpp", "VokFlagOverlay.cpp", "VokFlagSrc.cpp"})
        EXPECT_EQ(LogLines(log, level, "default", "", file), 0) << c.label << ": " << file << " logs in the default category\n"
                                                                << log;
    EXPECT_EQ(Count(log, "vokflag: "), 0) << c.label << ": a notice went to stderr beside the log:\n" << log;
  }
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
