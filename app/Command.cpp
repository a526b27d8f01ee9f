/*
 * Gathers the commands and library actions that registration objects hand in while static objects
 * are built, and gives them out as sorted copies. The rest turns usage texts into summaries, help
 * and error lines, and prints messages. Help goes to standard output, everything else printed here
 * to standard error. Notes and warnings obey the quiet flag, while failures and usage errors
 * ignore it.
 */
#include "app/Command.h"

#include "app/HelpText.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hostkit/LibraryChoice.h"
#include "platform/PrintableText.h"

namespace {
// Function-local so that registrations from other files' static objects
// find the lists already built, whatever order the files initialise in.
std::vector<VokCommand>& Commands() {
  static std::vector<VokCommand> commands;
  return commands;
}
std::vector<VokCommand>& LibraryActions() {
  static std::vector<VokCommand> actions;
  return actions;
}

bool g_quiet = false;

// The options every command takes (VokOptions), told in every help.
constexpr const char kCommonOptions[] =
    "  -q, --quiet                  no notes or warnings, only errors\n"
    "  -h, --help                   this help";

// Sorts its own copy, so the registry stays in registration order. Names are compared by byte, and
// two entries with the same name both stay.
std::vector<VokCommand> SortedByName(std::vector<VokCommand> list) {
  std::sort(list.begin(), list.end(), [](const VokCommand& a, const VokCommand& b) { return std::strcmp(a.name, b.name) < 0; });
  return list;
}
}  // namespace

VokCommandRegistration::VokCommandRegistration(const VokCommand& command) { Commands().push_back(command); }
std::vector<VokCommand> VokCommands() { return SortedByName(Commands()); }

VokLibraryActionRegistration::VokLibraryActionRegistration(const VokCommand& action) { LibraryActions().push_back(action); }
std::vector<VokCommand> VokLibraryActions() { return SortedByName(LibraryActions()); }

std::string VokUsageSummary(const char* usage) {
  std::string text = usage;
  // Without a blank line find gives npos, and substr then returns the whole text.
  return text.substr(0, text.find("\n\n"));
}

int VokPrintHelp(const char* usage) {
  std::string text = usage;
  // A command's own text may end with its help line; the common ones
  // replace it.
  const std::string ownHelp = "\n  -h, --help                   this help";
  // The size test comes first because the unsigned subtraction would wrap on a text shorter than
  // ownHelp.
  if (text.size() >= ownHelp.size() && text.compare(text.size() - ownHelp.size(), ownHelp.size(), ownHelp) == 0)
    text.erase(text.size() - ownHelp.size());
  if (text.find("\n\n") != std::string::npos) text += "\n" + std::string(kCommonOptions);
  std::printf("usage:\n%s\n", VokWrapHelp(text).c_str());
  return kExitOk;
}

int VokUsageError(const char* usage, const std::string& why) {
  const std::string command = VokUsageCommand(usage);
  std::fprintf(stderr, "vokflag: %s\nTry 'vokflag %s%s--help' for more information.\n", AfxPrintable(why).c_str(),
               command.c_str(), command.empty() ? "" : " ");
  return kExitUsage;
}

int VokFailure(const std::string& why) {
  std::fprintf(stderr, "vokflag: %s\n", AfxPrintable(why).c_str());
  return kExitFailed;
}

void VokWarning(const std::string& why) {
  if (!g_quiet) std::fprintf(stderr, "vokflag: warning: %s\n", AfxPrintable(why).c_str());
}

void VokNote(const std::string& what) {
  if (!g_quiet) std::fprintf(stderr, "vokflag: %s\n", AfxPrintable(what).c_str());
}

void VokSetQuiet(bool quiet) {
  g_quiet = quiet;
  // Messages printed here look at g_quiet; the host kit is told separately, so both must be set
  // together.
  vokhostkit::QuietNotes(quiet);
}
bool VokQuiet() { return g_quiet; }

bool VokRefusesTerminalOutput(const std::string& path, const std::string& command) {
  if (path != "-" || !isatty(STDOUT_FILENO)) return false;
  std::fprintf(stderr, "vokflag: %s: PNG data is not written to a terminal; redirect standard output or give -o FILE\n",
               command.c_str());
  return true;
}

bool VokIsPngOutput(const std::string& path) {
  // More than four characters are needed: "a.png" passes and a bare ".png" does not. The test also
  // keeps the pointer from starting before a short name.
  return path == "-" || (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".png") == 0);
}
