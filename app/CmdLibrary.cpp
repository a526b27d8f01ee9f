// vokflag library ACTION: hands the arguments to the action's own file.
#include <cstdio>

#include "app/Command.h"

namespace {
int RunLibrary(const std::vector<std::string>& args) {
  auto actions = VokLibraryActions();
  if (!args.empty()) {
    for (const VokCommand& a : actions)
      if (args[0] == a.name) return a.run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  std::fprintf(stderr, args.empty() ? "vokflag library: an action is needed\n" : "vokflag library: unknown action\n");
  for (const VokCommand& a : actions) std::fprintf(stderr, "%s\n", a.usage);
  if (actions.empty()) std::fprintf(stderr, "(no library actions are built yet)\n");
  return kExitUsage;
}

VokCommandRegistration registration({"library", "  vokflag library ACTION ...   manage a flag library (see below)", &RunLibrary});
}  // namespace
