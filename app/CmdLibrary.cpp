// vokflag library ACTION: hands the arguments to the action's own file, or
// prints the action's help when they ask for it.
#include <cstdio>
#include <string>

#include "app/Command.h"
#include "app/Options.h"

namespace {
const char kUsage[] = "  vokflag library ACTION ...   manage a flag library; the actions:";

// Every action's summary, for "vokflag library --help" and bad usage.
std::string ActionsText() {
  std::string text = kUsage;
  for (const VokCommand& a : VokLibraryActions()) text += "\n" + VokUsageSummary(a.usage);
  text += "\n  vokflag library ACTION --help   the action's options";
  return text;
}

int RunLibrary(const std::vector<std::string>& args) {
  if (args.empty()) return VokUsageError(ActionsText().c_str(), "library: an action is needed");
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const VokCommand& a : VokLibraryActions()) {
    if (args[0] != a.name) continue;
    if (VokWantsHelp(rest)) return VokPrintHelp(a.usage);
    return a.run(rest);
  }
  if (VokWantsHelp(args)) return VokPrintHelp(ActionsText().c_str());
  return VokUsageError(ActionsText().c_str(), "library: unknown action " + args[0]);
}

VokCommandRegistration registration({"library", kUsage, &RunLibrary});
}  // namespace
