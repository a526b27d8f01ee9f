// Everything the plug-in has to say reaches OBS's log (the handler a
// program sets with base_set_log_handler), with the plug-in's prefix, and
// nothing reaches stderr: the host kit's notices as well as a flag's
// reasons. Two sources make the host kit speak: the first asks for a
// library folder that is not there, which the process then fails to open
// (trouble, a warning), and names a flag; the second names no library and
// no library is configured, so the built-in sample library is read (a
// note, for information) for a flag it lacks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/obs/ObsTestSupport.h"
#include "tests/support/TempDir.h"

using namespace obstest;

namespace {

// Descriptor 2 pointed at a file for the scope, so that whatever anything
// in the process writes to stderr meanwhile can be read back.
class StderrToFile {
public:
  explicit StderrToFile(const std::string& path) : m_path(path) {
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    m_ok = m_saved >= 0 && fd >= 0 && dup2(fd, STDERR_FILENO) >= 0;
    if (fd >= 0) close(fd);
  }
  ~StderrToFile() { Restore(); }
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;

  bool Ok() const { return m_ok; }
  // Puts stderr back and gives what was written to it.
  std::string Restore() {
    if (m_saved >= 0) {
      std::fflush(stderr);
      dup2(m_saved, STDERR_FILENO);
      close(m_saved);
      m_saved = -1;
    }
    std::ifstream in(m_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

private:
  std::string m_path;
  int m_saved = -1;
  bool m_ok = false;
};

size_t Count(const std::vector<LogLine>& lines, int level, const std::string& start, const std::string& what) {
  size_t n = 0;
  for (const LogLine& line : lines)
    n += line.level == level && line.text.rfind(start, 0) == 0 && line.text.find(what) != std::string::npos;
  return n;
}

// Shows the source for a few frames.
void ShowFor(const std::string& library, const char* flag) {
  obs_data_t* settings = FlagSettings(160, 100);
  obs_data_set_string(settings, "library", library.c_str());
  obs_data_set_string(settings, "flag", flag);
  OnAir air(vokobs::kSourceVersionedId, settings);
  obs_data_release(settings);
  ASSERT_NE(air.Source(), nullptr);
  FrameTap tap;
  ASSERT_TRUE(tap.WaitMore(10));
}

// What the plug-in logged since `before`, and the whole for a failure's
// reader.
std::vector<LogLine> LoggedSince(size_t before, std::string& all) {
  std::vector<LogLine> lines = LogEntries();
  lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(before));
  for (const LogLine& line : lines) all += std::to_string(line.level) + " " + line.text + "\n";
  for (const LogLine& line : lines)
    EXPECT_EQ(line.text.find("vokflag: "), std::string::npos) << "stderr's form in the log: " << line.text;
  return lines;
}

// The process's library is the sample library, opened for the first source
// (a note); the second source's library is read apart, and neither has its
// flag.
TEST(ObsLog, NoteAndReasonsGoToOBSsLogNotStderr) {
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  TempDir dir;
  // No configuration: an empty library setting opens the sample library.
  setenv("WINDIR", dir.File("windows").c_str(), 1);
  const std::string lost = dir.File("lost-library");
  const size_t before = LogEntries().size();
  StderrToFile capture(dir.File("stderr.txt"));
  ASSERT_TRUE(capture.Ok());
  ShowFor("", "XYZ");
  ShowFor(lost, "JPN");
  EXPECT_EQ(capture.Restore(), "") << "written to stderr, not to OBS's log";

  std::string all;
  const std::vector<LogLine> lines = LoggedSince(before, all);
  EXPECT_EQ(Count(lines, LOG_INFO, "[vokflag-obs] ", "using the built-in sample library in " VOK_SAMPLE_LIBRARY), 1u)
      << all;
  EXPECT_EQ(Count(lines, LOG_WARNING, "[vokflag-obs] 'flag under test': ", "\"XYZ\""), 1u) << all;
  EXPECT_EQ(Count(lines, LOG_WARNING, "[vokflag-obs] 'flag under test': ", "\"JPN\""), 1u) << all;
}

// The first library asked for cannot be opened (its index is not one): the
// host kit says so, and so does the module itself; both reach OBS's log.
TEST(ObsLog, TroubleGoesToOBSsLogNotStderr) {
  std::string why;
  ASSERT_TRUE(ObsStarted(why)) << why;
  TempDir dir;
  setenv("WINDIR", dir.File("windows").c_str(), 1);
  const std::string broken = dir.File("broken-library");
  ASSERT_EQ(mkdir(broken.c_str(), 0700), 0);
  WriteFileText(broken + "/INDEX.FLG", "not an index");
  const size_t before = LogEntries().size();
  StderrToFile capture(dir.File("stderr.txt"));
  ASSERT_TRUE(capture.Ok());
  ShowFor(broken, "JPN");
  EXPECT_EQ(capture.Restore(), "") << "written to stderr, not to OBS's log";

  std::string all;
  const std::vector<LogLine> lines = LoggedSince(before, all);
  EXPECT_EQ(Count(lines, LOG_WARNING, "[vokflag-obs] ", "\"" + broken + "\" could not be opened"), 1u) << all;
  EXPECT_EQ(Count(lines, LOG_WARNING, "[vokflag-obs] 'flag under test': ", "\"JPN\""), 1u) << all;

  // The properties of a source of that library say so too.
  obs_data_t* settings = FlagSettings(160, 100);
  obs_data_set_string(settings, "library", broken.c_str());
  obs_source_t* source = obs_source_create(vokobs::kSourceVersionedId, "same library", settings, nullptr);
  obs_data_release(settings);
  ASSERT_NE(source, nullptr);
  obs_properties_t* props = obs_source_properties(source);
  obs_property_t* line = obs_properties_get(props, "library_in_use");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(obs_property_description(line)),
            "Flags are painted from the library: " + broken + ". It could not be opened, so its flags cannot be painted");
  obs_properties_destroy(props);
  obs_source_release(source);
}

}  // namespace
