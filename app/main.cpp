// vokflag: a host of the flag caption module on the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Command.h"
#include "hostkit/LentThreads.h"
#include "platform/Person.h"
#include "platform/PrintableText.h"

#ifndef VOK_VERSION
#error "the build names the project's version (VOK_VERSION)"
#endif

static void PrintUsage(FILE* out) {
  // "Usage:" and "or:" are the lines help2man takes for the manual's
  // synopsis (tools/make-manpage).
  std::fprintf(out,
               "Usage: vokflag COMMAND [OPTIONS]\n"
               "  or:  vokflag COMMAND [ACTION] --help\n"
               "  or:  vokflag --version\n"
               "Paints flag captions into video frames and keeps a flag library.\n"
               "A command's or action's --help (or -h) lists its options, their meanings and defaults.\n"
               "\nCommands:\n");
  for (const VokCommand& c : VokCommands()) {
    std::fprintf(out, "%s\n", VokUsageSummary(c.usage).c_str());
    if (std::strcmp(c.name, "library") == 0)
      for (const VokCommand& a : VokLibraryActions()) std::fprintf(out, "%s\n", VokUsageSummary(a.usage).c_str());
  }
}

int main(int argc, char** argv) {
  // The module's own messages reach the terminal as this program's.
  AfxSetMessagePrefix(u"vokflag: ");
  if (argc < 2) {
    std::fprintf(stderr, "vokflag: a command is needed\n");
    PrintUsage(stderr);
    return kExitUsage;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return kExitOk;
  }
  if (name == "--version") {
    std::printf("vokflag %s\n", VOK_VERSION);
    return kExitOk;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  // The threads this host lends the module's wave map, taken back before
  // the module is unloaded at exit.
  vokhostkit::LentThreads lent;
  for (const VokCommand& c : VokCommands())
    if (name == c.name) return c.run(args);
  std::fprintf(stderr, "vokflag: unknown %s '%s'\n", name[0] == '-' ? "option" : "command", AfxPrintable(name).c_str());
  PrintUsage(stderr);
  return kExitUsage;
}
