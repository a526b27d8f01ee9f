#include "app/Command.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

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
  return text.substr(0, text.find("\n\n"));
}

int VokPrintHelp(const char* usage) {
  std::printf("usage:\n%s\n", usage);
  return kExitOk;
}

int VokUsageError(const char* usage, const std::string& why) {
  std::fprintf(stderr, "vokflag: %s\nusage:\n%s\n", AfxPrintable(why).c_str(), usage);
  return kExitUsage;
}

int VokFailure(const std::string& why) {
  std::fprintf(stderr, "vokflag: %s\n", AfxPrintable(why).c_str());
  return kExitFailed;
}

void VokWarning(const std::string& why) { std::fprintf(stderr, "vokflag: warning: %s\n", AfxPrintable(why).c_str()); }

bool VokIsPngOutput(const std::string& path) {
  return path == "-" || (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".png") == 0);
}
