// The bash completion of the source tree, run on the built program: -q and
// --quiet before the command and among its options, and the categories of
// the options that take them.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace {
// The words offered for a command line whose last word is being completed.
std::set<std::string> Complete(const std::vector<std::string>& words) {
  std::string array = " " + ShellQuote(VOK_PROGRAM_FILE);
  for (const std::string& w : words) array += " " + ShellQuote(w);
  const std::string script = std::string(VOK_SOURCE_DIR) + "/tools/completion/vokflag.bash";
  const std::string program = "source " + ShellQuote(script) + "; COMP_WORDS=(" + array +
                              "); COMP_CWORD=" + std::to_string(words.size()) +
                              "; _vokflag; printf '%s\\n' \"${COMPREPLY[@]}\"";
  const ProgramRun r = RunShell("env -i WINDIR=/nonexistent bash -c " + ShellQuote(program));
  std::set<std::string> offered;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) offered.insert(line);
  return offered;
}

TEST(Completion, OffersQuietAndCategories) {
  struct Case {
    const char* label;
    std::vector<std::string> words;  // after the program; the last is being completed
    std::set<std::string> wanted;    // all of them must be offered
    std::set<std::string> unwanted;  // none of them may be
  };
  const Case cases[] = {
      {"options before the command", {"-"}, {"-q", "--quiet", "--help", "--version"}, {"draw"}},
      {"a command after -q", {"-q", ""}, {"draw", "doc", "library"}, {"--version", "-q"}},
      {"an action after --quiet", {"--quiet", "library", "s"}, {"search", "sheet"}, {"list"}},
      {"the editors' actions", {"editors", ""}, {"install", "status", "uninstall"}, {"--print"}},
      {"install's options", {"editors", "install", "--"}, {"--library", "--print"}, {}},
      {"options after -q", {"-q", "draw", "--fr"}, {"--frame"}, {"--flag"}},
      {"a command's own -q", {"draw", "-"}, {"-q", "--quiet", "-o"}, {"--version"}},
      {"an action's --quiet", {"library", "list", "--q"}, {"--quiet"}, {"--json"}},
      {"the sheet's categories", {"library", "sheet", "--category", ""},
       {"0", "1", "2", "3", "4", "5", "countries", "organizations"}, {}},
      {"the sheet's next category", {"library", "sheet", "--category", "1,o"}, {"1,organizations"}, {"organizations"}},
      {"the sheet's categories after -q", {"-q", "library", "sheet", "--category", "3"}, {"3"}, {"0"}},
      {"add takes names only", {"library", "add", "--category", ""}, {"countries", "organizations"}, {"0", "5"}},
  };
  for (const Case& c : cases) {
    const std::set<std::string> offered = Complete(c.words);
    std::string shown;
    for (const std::string& w : offered) shown += " " + w;
    for (const std::string& w : c.wanted) EXPECT_TRUE(offered.count(w)) << c.label << ": " << w << " not in" << shown;
    for (const std::string& w : c.unwanted) EXPECT_FALSE(offered.count(w)) << c.label << ": " << w << " in" << shown;
  }
}
}  // namespace
