#include "app/Command.h"

#include <algorithm>
#include <cstring>

namespace {
std::vector<VokCommand>& Registry() {
  static std::vector<VokCommand> commands;
  return commands;
}
}  // namespace

VokCommandRegistration::VokCommandRegistration(const VokCommand& command) { Registry().push_back(command); }

std::vector<VokCommand> VokCommands() {
  auto list = Registry();
  std::sort(list.begin(), list.end(), [](const VokCommand& a, const VokCommand& b) { return std::strcmp(a.name, b.name) < 0; });
  return list;
}

namespace {
std::vector<VokCommand>& Actions() {
  static std::vector<VokCommand> actions;
  return actions;
}
}  // namespace

VokLibraryActionRegistration::VokLibraryActionRegistration(const VokCommand& action) { Actions().push_back(action); }

std::vector<VokCommand> VokLibraryActions() {
  auto list = Actions();
  std::sort(list.begin(), list.end(), [](const VokCommand& a, const VokCommand& b) { return std::strcmp(a.name, b.name) < 0; });
  return list;
}
