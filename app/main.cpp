// vokflag: a host of the flag caption module on the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Command.h"
#include "module/host/VokThreads.h"

static void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: vokflag COMMAND [OPTIONS]\n\ncommands:\n");
  for (const VokCommand& c : VokCommands()) std::fprintf(out, "%s\n", c.usage);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return kExitOk;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  // The threads this host lends the module's wave map, taken back before
  // the module is unloaded at exit.
  struct LentThreads {
    LentThreads() { VokPublicLendThreads(VokPublicDefaultThreads()); }
    ~LentThreads() { VokPublicLendThreads(0); }
  } lent;
  for (const VokCommand& c : VokCommands())
    if (name == c.name) return c.run(args);
  std::fprintf(stderr, "vokflag: unknown command '%s'\n", name.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}
