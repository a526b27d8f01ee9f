// The manual page and the bash completion, as installed: the page shows
// cleanly with man and holds every command's options; the completion offers
// commands, actions, options, the library's flag identifiers and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/install/StagedInstall.h"

namespace {

// The page names the folders of the prefix the build is configured for
// (the last make install's), so it is staged under that prefix.
TEST(Manual, ShowsCleanlyAndHoldsEveryCommand) {
  StagedInstall install(VOK_CONFIGURED_PREFIX);
  ASSERT_TRUE(install.Ok()) << install.Log();
  const std::string page = install.Prefix() + "/share/man/man1/vokflag.1";
  ASSERT_TRUE(PathExists(page));
  // man's own warnings (troff's complaints) go to stderr.
  ProgramRun warnings = Shell("MANWIDTH=80 man --warnings -l " + ShellQuote(page) + " 2>&1 >/dev/null");
  EXPECT_EQ(warnings.out, "") << warnings.out;
  ProgramRun shown = Shell("MANWIDTH=200 MAN_KEEP_FORMATTING=0 man -l " + ShellQuote(page) + " | col -b");
  ASSERT_EQ(shown.code, 0) << shown.out;
  for (const char* text : {"SYNOPSIS", "vokflag [-q] COMMAND [OPTIONS]", "vokflag --version", "vokflag draw",
                           "-o, --output OUT.png", "vokflag video", "--loops N", "vokflag doc pack", "vokflag library list", "--match TEXT",
                           "vokflag library search", "vokflag library init", "EXIT STATUS", "EXAMPLES"})
    EXPECT_NE(shown.out.find(text), std::string::npos) << text << " is not in the manual page";
  // Backslashes of the help text survive troff.
  EXPECT_EQ(shown.out.find("\\e"), std::string::npos);

  // ENVIRONMENT names every variable the program, the module's libraries
  // and the plug-ins read: those read through getenv, and those a helper
  // of the platform reads for them.
  const std::string environment = shown.out.substr(shown.out.find("\nENVIRONMENT"));
  std::set<std::string> variables = {"DISPLAY", "WAYLAND_DISPLAY", "WINDIR", "XDG_CONFIG_HOME", "HOME",
                                     "LC_ALL", "LC_MESSAGES", "LANG"};
  ProgramRun read = Shell("cd " + ShellQuote(VOK_SOURCE_DIR) +
                          " && grep -rhoE 'getenv\\(\"[A-Z_]+\"\\)' platform hostlibs module flag library ui app "
                          "hostkit adapters wave | sed -E 's/.*\"(.*)\".*/\\1/' | sort -u");
  ASSERT_EQ(read.code, 0) << read.out;
  std::istringstream names(read.out);
  for (std::string name; std::getline(names, name);) variables.insert(name);
  EXPECT_GE(variables.size(), 12u) << read.out;
  for (const std::string& v : variables)
    EXPECT_NE(environment.find(v), std::string::npos) << v << " is read but not in ENVIRONMENT";

  // FILES names the folders where they are installed, and they are there.
  const size_t files = shown.out.find("\nFILES"), examples = shown.out.find("\nEXAMPLES");
  ASSERT_NE(files, std::string::npos);
  std::istringstream filesSection(shown.out.substr(files, examples - files));
  int named = 0;
  for (std::string line; std::getline(filesSection, line);) {
    const size_t slash = line.find_first_not_of(" \t");
    if (slash == std::string::npos || line[slash] != '/') continue;
    ++named;
    EXPECT_TRUE(PathExists(install.Stage() + line.substr(slash))) << line << " is not installed";
  }
  EXPECT_GE(named, 4) << shown.out.substr(files, examples - files);
  EXPECT_EQ(shown.out.find("PREFIX/"), std::string::npos) << "a path the reader has to make up";

  // The plug-ins' page is installed beside it, shows cleanly, and holds each
  // frei0r parameter as the plug-ins report it.
  const std::string plugins = install.Prefix() + "/share/man/man7/vokflag-plugins.7";
  ASSERT_TRUE(PathExists(plugins));
  ProgramRun pluginWarnings = Shell("MANWIDTH=80 man --warnings -l " + ShellQuote(plugins) + " 2>&1 >/dev/null");
  EXPECT_EQ(pluginWarnings.out, "") << pluginWarnings.out;
  ProgramRun pluginPage = Shell("MANWIDTH=200 man -l " + ShellQuote(plugins) + " | col -b");
  for (const char* text : {"vokflag (filter)", "vokflag_src (source)", "flag (1, text, default CHN)",
                           "wave (2, bool, default off)", "left (3, number, default 0.05)", "fit (11, text, default contain)",
                           "OBS STUDIO SOURCE", "vokflag_source", "GSTREAMER ELEMENTS", "vokflagoverlay", "vokflagsrc"})
    EXPECT_NE(pluginPage.out.find(text), std::string::npos) << text << " is not in vokflag-plugins(7)";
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
  // Names the shell would split or read as its own: each one reply, whole,
  // however the word being completed is quoted.
  for (const char* name : {"my file.png", "my $HOME & more.png", "it's (1).png"}) WriteFileText(files.File(name), "");
  const std::string spaced = files.File("flag lib");
  std::filesystem::copy(sample, spaced, std::filesystem::copy_options::recursive);
  std::string escaped;
  for (char ch : spaced) escaped += ch == ' ' ? std::string("\\ ") : std::string(1, ch);

  struct Case {
    const char* label;
    std::vector<std::string> words;  // after the program; the last is being completed
    std::set<std::string> wanted;    // all of them must be offered
    std::set<std::string> unwanted;  // none of them may be
  };
  const Case cases[] = {
      {"commands", {""}, {"draw", "video", "doc", "library", "--help", "--version"}, {}},
      {"video and draw options", {"video", "--l"}, {"--loops", "--library"}, {"--frame"}},
      {"codec names", {"video", "--codec", "p"}, {"prores", "png"}, {"vp9"}},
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
      {"names with spaces, whole", {"draw", "-o", files.File("my")},
       {files.File("my file.png"), files.File("my $HOME & more.png")}, {files.File("my"), "file.png", "&"}},
      {"typed with a backslash", {"draw", "-o", files.File("my\\ f")}, {files.File("my file.png")},
       {files.File("my $HOME & more.png")}},
      {"typed in single quotes", {"draw", "-o", "'" + files.File("my $")}, {files.File("my $HOME & more.png")},
       {files.File("my file.png")}},
      {"typed in double quotes", {"draw", "--picture", "\"" + files.File("it's")}, {files.File("it's (1).png")}, {}},
      {"a positional name", {"doc", "show", files.File("it")}, {files.File("it's (1).png")}, {}},
      {"a library folder with a space", {"draw", "--library", files.File("flag")}, {spaced}, {}},
      {"flags of a library named with a backslash", {"draw", "--library", escaped, "--flag", "J"}, {"JPN"}, {"CHN"}},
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
