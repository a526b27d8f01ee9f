// vokflag: a host of the flag caption module on the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/HelpText.h"
#include "app/LocaleOutput.h"
#include "hostkit/LentThreads.h"
#include "platform/Person.h"
#include "platform/PrintableText.h"

#ifndef VOK_VERSION
#error "the build names the project's version (VOK_VERSION)"
#endif

static void PrintUsage(FILE* out) {
  // "Usage:" and "or:" are the lines help2man takes for the manual's
  // synopsis (tools/make-manpage).
  std::string text =
      "Usage: vokflag [-q] COMMAND [OPTIONS]\n"
      "  or:  vokflag COMMAND [ACTION] --help\n"
      "  or:  vokflag --version\n"
      "Paints flag captions into video frames and keeps a flag library.\n"
      "A command's or action's --help (or -h) lists its options, their meanings\n"
      "and defaults. -q (--quiet), before the command or among its options,\n"
      "silences notes and warnings; errors are always printed.\n"
      "\nCommands:\n";
  for (const VokCommand& c : VokCommands()) {
    text += VokUsageSummary(c.usage) + "\n";
    if (std::strcmp(c.name, "library") == 0)
      for (const VokCommand& a : VokLibraryActions()) text += VokUsageSummary(a.usage) + "\n";
  }
  std::fputs(VokWrapHelp(text).c_str(), out);
}

// A usage error of the command line as a whole: its line, and where help is.
static int UsageError(const std::string& why) {
  std::fprintf(stderr, "vokflag: %s\nTry 'vokflag --help' for more information.\n", why.c_str());
  return kExitUsage;
}

// The version, with the copyright and licence lines that help2man turns
// into the manual's COPYRIGHT section.
static void PrintVersion() {
  std::printf("vokflag %s\n"
              "Copyright (C) 2026-2027 VokFlag developers\n"
              "License: Expat (MIT) <https://spdx.org/licenses/MIT.html>\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n",
              VOK_VERSION);
}

static int Run(int argc, char** argv);

int main(int argc, char** argv) {
  VokOutputInLocaleCharset();
  return VokFinishOutput(Run(argc, argv));
}

static int Run(int argc, char** argv) {
  // The module's own messages reach the terminal as this program's.
  AfxSetMessagePrefix(u"vokflag: ");
  int first = 1;
  for (; first < argc && (std::strcmp(argv[first], "-q") == 0 || std::strcmp(argv[first], "--quiet") == 0); ++first)
    VokSetQuiet(true);
  if (first >= argc) return UsageError("a command is needed");
  std::string name = argv[first];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return kExitOk;
  }
  if (name == "--version") {
    PrintVersion();
    return kExitOk;
  }
  std::vector<std::string> args(argv + first + 1, argv + argc);
  // The threads this host lends the module's wave map, taken back before
  // the module is unloaded at exit.
  vokhostkit::LentThreads lent;
  for (const VokCommand& c : VokCommands())
    if (name == c.name) return c.run(args);
  return UsageError(std::string("unknown ") + (name[0] == '-' ? "option" : "command") + " '" + AfxPrintable(name) + "'");
}
