// The manual page vokflag(1) as man shows it on an 80-column terminal:
// every line fits, the sections come in their order, every command and
// action has its subsection, and each option its own tagged paragraph.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace {
const std::string kPage = std::string(VOK_BINARY_DIR) + "/share/man/man1/vokflag.1";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Columns of a line of UTF-8 text (man hyphenates with U+2010).
size_t Columns(const std::string& line) {
  size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80;
  return n;
}

size_t LineStarting(const std::vector<std::string>& lines, const std::string& start, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return i;
  return std::string::npos;
}

TEST(ManualPage, FitsEightyColumnsWithItsStructure) {
  const ProgramRun shown = RunShell("MANWIDTH=80 man -l " + ShellQuote(kPage) + " 2>&1 | col -bx");
  ASSERT_EQ(shown.code, 0) << shown.out;
  const std::vector<std::string> lines = Lines(shown.out);
  ASSERT_GT(lines.size(), 100u) << shown.out;
  for (const std::string& line : lines) EXPECT_LE(Columns(line), 80u) << line;

  size_t at = 0;
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "COMMANDS", "ENVIRONMENT", "FILES",
                              "EXAMPLES", "COPYRIGHT", "SEE ALSO"}) {
    const size_t found = LineStarting(lines, section, at);
    ASSERT_NE(found, std::string::npos) << section << " missing or out of order";
    at = found;
  }
  const size_t commands = LineStarting(lines, "COMMANDS"), environment = LineStarting(lines, "ENVIRONMENT");
  for (const char* command : {"vokflag draw", "vokflag doc new", "vokflag doc show", "vokflag doc convert",
                              "vokflag doc pack", "vokflag doc edit", "vokflag library add", "vokflag library delete",
                              "vokflag library edit", "vokflag library init", "vokflag library list",
                              "vokflag library rename", "vokflag library search", "vokflag library sheet"}) {
    const size_t sub = LineStarting(lines, std::string("   ") + command, commands);
    EXPECT_TRUE(sub != std::string::npos && sub < environment) << command << " has no subsection of COMMANDS";
  }
  // Each option of draw is the tag of a paragraph of its own, its meaning
  // beneath (or beside, when the tag is short), filled to the width.
  for (const char* option : {"--picture FILE", "--frame WxH", "--rect L,T,R,B", "--fit stretch|contain",
                             "-o, --output OUT.png", "-q, --quiet"})
    EXPECT_NE(LineStarting(lines, std::string("       ") + option, commands), std::string::npos) << option;
  // A summary stays one sentence, never a paragraph of its own per line.
  EXPECT_NE(shown.out.find("\n       paint a flag into a frame and write it as a PNG\n"), std::string::npos);
  EXPECT_EQ(shown.out.find("Commands:"), std::string::npos) << "help2man's reading of the command list";
  // COPYRIGHT comes from --version, filled as one paragraph.
  std::string copyright = shown.out.substr(shown.out.find("\nCOPYRIGHT"));
  copyright = copyright.substr(0, copyright.find("\nSEE ALSO"));
  std::string words;
  for (char c : copyright) {
    const char w = c == '\n' ? ' ' : c;
    if (w == ' ' && !words.empty() && words.back() == ' ') continue;
    words += w;
  }
  EXPECT_NE(words.find("2026-2027 VokFlag developers License: Expat (MIT)"), std::string::npos) << copyright;
}
}  // namespace
