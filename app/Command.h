// The sub-commands of vokflag. Each lives in a file of its own and
// registers itself with a VokCommandRegistration at start-up.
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
