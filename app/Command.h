// The sub-commands of vokflag. Each lives in a file of its own and
// registers itself with a VokCommandRegistration at start-up.
//
// A command's usage text is its help: first its synopsis lines and a line
// on what it does (the summary that "vokflag --help" lists), then, after a
// blank line, its options, one a line with their meaning and default. The
// text lives beside the command's options, so whoever adds an option adds
// its line there.
#pragma once

#include <string>
#include <vector>

struct VokCommand {
  const char* name;     // "draw"
  const char* usage;    // the usage text, printed on bad usage and for help
  int (*run)(const std::vector<std::string>& args);  // args after the name
};

class VokCommandRegistration {
public:
  explicit VokCommandRegistration(const VokCommand& command);
};

// Every registered command, in name order.
std::vector<VokCommand> VokCommands();

// Exit codes shared by the commands.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;   // the operation did not happen
constexpr int kExitUsage = 2;    // the command line was wrong

// "vokflag library ACTION ...": each action (init, list, add, ...) lives in
// a file of its own and registers itself like a command.
class VokLibraryActionRegistration {
public:
  explicit VokLibraryActionRegistration(const VokCommand& action);
};
std::vector<VokCommand> VokLibraryActions();

// The summary of a usage text: everything before its first blank line.
std::string VokUsageSummary(const char* usage);
// Prints the whole usage text on stdout, with the options every command
// takes, each line wrapped to fit an 80-column terminal; gives kExitOk (for --help).
int VokPrintHelp(const char* usage);
// Prints "vokflag: COMMAND: WHY" (the command whose usage it is, unless WHY
// names it already) and the line naming its help ("Try 'vokflag draw
// --help' for more information.") on stderr; gives kExitUsage.
int VokUsageError(const char* usage, const std::string& why);
// What is wrong with the arguments of a command that takes exactly one
// (`what`: "the flag's identifier"): that it is missing or what follows it;
// empty when there is just one.
std::string VokOneArgumentProblem(const std::vector<std::string>& positionals, const char* what);
// Prints "vokflag: WHY" on stderr; gives kExitFailed.
int VokFailure(const std::string& why);
// What is wrong with an output name for a PNG file: empty for any name
// ("-" standard output, /dev/null, a name without an extension) but one
// whose extension names another picture format (.jpg, .bmp, ... in any
// letter case), which is refused rather than filled with PNG bytes under a
// misleading name.
std::string VokPngOutputProblem(const std::string& path);
// Prints "vokflag: warning: WHY" on stderr, unless the run is quiet.
void VokWarning(const std::string& why);
// Prints "vokflag: WHAT" on stderr, unless the run is quiet: a note on what
// the program chose by itself (the sample library, say), never an error.
void VokNote(const std::string& what);
// Flushes standard output at the end of a run: output that could not be
// written (a full disk, a pipe closed early) is an error, as in GNU tools.
// Gives `status`, or kExitFailed after one line on stderr when the command
// succeeded but its output was lost.
int VokFinishOutput(int status);
// Makes the run quiet (-q, --quiet): notes and warnings are not printed.
void VokSetQuiet(bool quiet);
bool VokQuiet();
// True, after printing the one line that says so, when `path` is "-" and
// standard output is a terminal: binary output is not written onto one.
// `command` prefixes the line ("draw").
bool VokRefusesTerminalOutput(const std::string& path, const std::string& command);
