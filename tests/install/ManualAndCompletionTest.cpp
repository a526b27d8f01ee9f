// The manual page and the bash completion, as installed: the page shows
// cleanly with man and holds every command's options; the completion offers
// commands, actions, options, the library's flag identifiers and files.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/install/StagedInstall.h"

namespace {

TEST(Manual, ShowsCleanlyAndHoldsEveryCommand) {
  StagedInstall install("/usr/local");
  ASSERT_TRUE(install.Ok()) << install.Log();
  const std::string page = install.Prefix() + "/share/man/man1/vokflag.1";
  ASSERT_TRUE(PathExists(page));
  // man's own warnings (troff's complaints) go to stderr.
  ProgramRun warnings = Shell("MANWIDTH=80 man --warnings -l " + ShellQuote(page) + " 2>&1 >/dev/null");
  EXPECT_EQ(warnings.out, "") << warnings.out;
  ProgramRun shown = Shell("MANWIDTH=200 MAN_KEEP_FORMATTING=0 man -l " + ShellQuote(page) + " | col -b");
  ASSERT_EQ(shown.code, 0) << shown.out;
  for (const char* text : {"SYNOPSIS", "vokflag COMMAND [OPTIONS]", "vokflag --version", "ENVIRONMENT", "VOK_LANGUAGE",
                           "vokflag draw", "-o, --output OUT.png", "vokflag doc pack", "vokflag library list",
                           "--match TEXT", "vokflag library search", "vokflag library init"})
    EXPECT_NE(shown.out.find(text), std::string::npos) << text << " is not in the manual page";
  // Backslashes of the help text survive troff.
  EXPECT_EQ(shown.out.find("\\e"), std::string::npos);
}

// Runs the installed completion for a command line whose last word is being
// completed; the offered words.
std::set<std::string> Complete(const std::string& script, const std::vector<std::string>& words) {
  std::string array;
  for (const std::string& w : words) array += " " + ShellQuote(w);
  const std::string program =
      "source " + ShellQuote(script) + "; COMP_WORDS=(" + array + "); COMP_CWORD=" + std::to_string(words.size() - 1) +
      "; _vokflag; printf '%s\\n' \"${COMPREPLY[@]}\"";
  ProgramRun r = Shell("env -i WINDIR=/nonexistent bash -c " + ShellQuote(program));
  std::set<std::string> offered;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) offered.insert(line);
  return offered;
}

TEST(Completion, OffersCommandsOptionsFlagsAndFiles) {
  StagedInstall install("/usr/local");
  ASSERT_TRUE(install.Ok()) << install.Log();
  const std::string script = install.Prefix() + "/share/bash-completion/completions/vokflag";
  ASSERT_TRUE(PathExists(script));
  const std::string program = install.Prefix() + "/bin/vokflag", sample = install.Prefix() + "/share/vokflag/flags";
  TempDir files;
  WriteFileText(files.File("picture.png"), "");
  WriteFileText(files.File("pictures/a.png"), "");

  struct Case {
    const char* label;
    std::vector<std::string> words;  // after the program; the last is being completed
    std::set<std::string> wanted;    // all of them must be offered
    std::set<std::string> unwanted;  // none of them may be
  };
  const Case cases[] = {
      {"commands", {""}, {"draw", "doc", "library", "--help", "--version"}, {}},
      {"library actions", {"library", ""}, {"add", "delete", "edit", "init", "list", "rename", "search", "sheet"}, {"draw"}},
      {"doc actions", {"doc", "c"}, {"convert"}, {"new", "show"}},
      {"every doc action", {"doc", ""}, {"new", "show", "convert", "pack", "edit"}, {}},
      {"draw options", {"draw", "--fr"}, {"--frame"}, {"--flag"}},
      {"draw's short and long output", {"draw", "-"}, {"-o", "--output", "--picture", "--help"}, {"--json"}},
      {"an action's options", {"library", "list", "--"}, {"--json", "--match", "--library"}, {"--frame"}},
      {"doc new options", {"doc", "new", "--m"}, {"--map"}, {}},
      {"map names", {"draw", "--map", "f"}, {"flare1", "flare2"}, {"wave"}},
      {"fit names", {"draw", "--fit", "c"}, {"contain"}, {"stretch"}},
      {"flag identifiers of the named library", {"draw", "--library", sample, "--flag", "C"}, {"CHN", "CHE"}, {"JPN"}},
      // bash hands "--library=DIR" over as three words.
      {"flag identifiers with --library=", {"library", "delete", "--library", "=", sample, "E"}, {"EU"}, {"CHN"}},
      {"a flag after --flag=", {"draw", "--library", sample, "--flag", "=", "J"}, {"JPN"}, {"CHN"}},
      {"files", {"draw", "--picture", files.File("pic")}, {files.File("picture.png"), files.File("pictures")}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const std::set<std::string> offered = Complete(script, words);
    std::string shown;
    for (const std::string& w : offered) shown += " " + w;
    for (const std::string& w : c.wanted) EXPECT_TRUE(offered.count(w)) << c.label << ": " << w << " not in" << shown;
    for (const std::string& w : c.unwanted) EXPECT_FALSE(offered.count(w)) << c.label << ": " << w << " in" << shown;
  }
}
}  // namespace
