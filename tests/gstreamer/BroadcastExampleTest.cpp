// The README's broadcast chain, as written there, on a few frames: 1080i50
// UYVY into vokflagoverlay with no conversion on either side, and an
// encoder out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The shell lines of the first example after `lead` in the README, joined.
std::string ReadmeExample(const std::string& lead) {
  std::ifstream in(std::string(VOK_SOURCE_DIR) + "/README.md");
  std::string line, example;
  // Both searches match only at the start of a line. If the lead or the command is missing, the
  // stream has run out, the loop below never starts, and the caller gets an empty string.
  while (std::getline(in, line) && line.rfind(lead, 0) != 0) {}
  while (std::getline(in, line) && line.rfind("gst-launch-1.0", 0) != 0) {}
  // The first pass uses the command line already read by the search above; the last line taken is
  // the first one without a trailing backslash.
  for (; in; std::getline(in, line)) {
    const bool more = !line.empty() && line.back() == '\\';
    example += (more ? line.substr(0, line.size() - 1) : line) + " ";
    if (!more) break;
  }
  return example;
}

// Splits at spaces only and knows no shell quoting, so quotes stay in the words. Runs of spaces,
// as left by joined indented lines, give no empty words: in "a  b" the second space is found at
// its own start, so end equals at and nothing is pushed.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Changes the first match only. A failed assertion leaves just this function, so the caller
// carries on with the text unchanged.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " is not in " << text;
  text.replace(at, from.size(), to);
}

}  // namespace

TEST(BroadcastExample, ReadmeChainRunsWithNoConversion) {
  StartGStreamer();
  std::string example = ReadmeExample("A broadcast chain:");
  ASSERT_NE(example.find("format=UYVY"), std::string::npos) << "no broadcast example in the README: " << example;
  EXPECT_NE(example.find("interlace-mode=interleaved"), std::string::npos) << example;
  EXPECT_NE(example.find("framerate=25/1"), std::string::npos) << example;
  EXPECT_EQ(example.find("videoconvert"), std::string::npos) << example;
  TempDir dir;
  Replace(example, "num-buffers=250", "num-buffers=6");
  Replace(example, "location=gst-broadcast.mkv", "location=" + dir.File("broadcast.mkv"));
  std::vector<std::string> args = Words(example);
  ProgramOptions options = ToolOptions();
  // With both streams in run.out, the search for WARNING below covers stderr too.
  options.errIntoOut = true;
  ProgramRun run = RunProgram(args, options);
  EXPECT_EQ(run.code, 0) << CommandLine(args) << "\n" << run.out;
  EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << run.out;
  std::error_code ec;
  EXPECT_GT(std::filesystem::file_size(dir.File("broadcast.mkv"), ec), 0u) << "nothing was written";
}
