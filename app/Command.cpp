/*
 * Collects the program's commands and library actions while static objects are being built, then
 * hands them out as sorted copies. The rest is shared reporting: help goes to standard output,
 * while errors, warnings and notes go to standard error, and the help and error functions return
 * the exit status for the caller to pass on. One quiet switch silences warnings and notes but
 * leaves errors alone. VokFinishOutput has to come after the last print, because buffered output
 * can still fail when it is flushed.
 */
#include "app/Command.h"

#include "app/HelpText.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

std::vector<VokCommand> SortedByName(std::vector<VokCommand> list) {
  // Compares the characters, since < on the two pointers would order by address. The list came in
  // by value, so the registry itself keeps its registration order.
  std::sort(list.begin(), list.end(), [](const VokCommand& a, const VokCommand& b) { return std::strcmp(a.name, b.name) < 0; });
  return list;
}
}  // namespace

// Copies only the struct: name and usage stay pointers, so the text they point to must live as
// long as the registry is read.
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
  // The size check comes first because the subtraction would wrap round for a text shorter than
  // the help line.
  if (text.size() >= ownHelp.size() && text.compare(text.size() - ownHelp.size(), ownHelp.size(), ownHelp) == 0)
    text.erase(text.size() - ownHelp.size());
  if (text.find("\n\n") != std::string::npos) text += "\n" + std::string(kCommonOptions);
  std::printf("usage:\n%s\n", VokWrapHelp(text).c_str());
  return kExitOk;
}

int VokUsageError(const char* usage, const std::string& why) {
  const std::string command = VokUsageCommand(usage);
  // Every line names the command it is about, once.
  const std::string prefix = command.empty() ? std::string() : command + ": ";
  // rfind from position 0 can match only at the start, so this tests for a prefix: with "draw: "
  // the reason "draw: no flag" stays as it is, while "no flag" gains the prefix. An empty prefix
  // matches and adds nothing.
  const std::string line = why.rfind(prefix, 0) == 0 ? why : prefix + why;
  std::fprintf(stderr, "vokflag: %s\nTry 'vokflag %s%s--help' for more information.\n", AfxPrintable(line).c_str(),
               command.c_str(), command.empty() ? "" : " ");
  return kExitUsage;
}

std::string VokOneArgumentProblem(const std::vector<std::string>& positionals, const char* what) {
  if (positionals.empty()) return std::string(what) + " is needed";
  if (positionals.size() > 1) return "unexpected argument " + positionals[1] + " after " + positionals[0];
  return std::string();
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

int VokFinishOutput(int status) {
  // fflush can succeed although an earlier write failed and left the stream's error mark set.
  // Clearing errno first keeps a stale value from being named as the reason; the message then ends
  // without one.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && !std::ferror(stdout)) return status;
  // A command that failed has said why already; its output is part of it.
  if (status != kExitOk) return status;
  std::fprintf(stderr, "vokflag: standard output could not be written%s%s\n", error ? ": " : "",
               error ? std::strerror(error) : "");
  return kExitFailed;
}

void VokSetQuiet(bool quiet) {
  g_quiet = quiet;
  vokhostkit::QuietNotes(quiet);
}
bool VokQuiet() { return g_quiet; }

bool VokRefusesTerminalOutput(const std::string& path, const std::string& command) {
  if (path != "-" || !isatty(STDOUT_FILENO)) return false;
  std::fprintf(stderr, "vokflag: %s: PNG data is not written to a terminal; redirect standard output or give -o FILE\n",
               command.c_str());
  return true;
}

std::string VokPngOutputProblem(const std::string& path) {
  // Extensions of the picture formats people write, beside PNG.
  static const char* const kOther[] = {".jpg", ".jpeg", ".jpe", ".jfif", ".gif", ".bmp", ".dib", ".tif", ".tiff",
                                       ".webp", ".tga", ".ppm", ".pgm", ".pbm", ".pnm", ".ico", ".avif", ".heic",
                                       ".jxl", ".exr", ".svg", ".pcx", ".xpm"};
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A dot at position 0 marks a hidden file, not an extension, so ".jpg" passes. So does
  // "shots.gif/out", as only the part after the last slash is examined.
  if (dot == std::string::npos || dot == 0) return std::string();
  for (const char* other : kOther)
    if (strcasecmp(name.c_str() + dot, other) == 0)
      return "only PNG is written: " + path + " names another picture format (" + other + ")";
  return std::string();
}
