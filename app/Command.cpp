#include "app/Command.h"

#include <algorithm>
#include <cstring>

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
