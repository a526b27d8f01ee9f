// Running another program from a test (vokflag, ffmpeg, melt, nm, ...):
// its exit code and what it wrote, without a shell unless one is asked for.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
  int code = -1;     // the exit status; -1 when it did not start or was killed
  std::string out;   // what it wrote on stdout (and stderr, with errIntoOut)
  std::string err;   // what it wrote on stderr
};

struct ProgramOptions {
  std::vector<std::pair<std::string, std::string>> set;   // environment variables to set
  std::vector<std::string> unset;                         // and to remove
  std::string folder;                                     // working folder; empty: the test's own
  bool errIntoOut = false;                                // stderr joins stdout, in order
  int timeoutSeconds = 0;                                 // killed after this long; 0: never
};

// Runs args[0] (looked up on PATH when it names no folder) with the rest as
// its arguments and stdin empty; a program that cannot start gives code 127.
ProgramRun RunProgram(const std::vector<std::string>& args, const ProgramOptions& options = {});
// Runs a command line through /bin/sh, for tests that write it as a user
// types it; quote outside words with ShellQuote.
ProgramRun RunShell(const std::string& command, const ProgramOptions& options = {});
// The word in single quotes, as the shell reads it back unchanged.
std::string ShellQuote(const std::string& word);
// The arguments as one quoted command line, for failure messages.
std::string CommandLine(const std::vector<std::string>& args);
// True when a program of this name is found on PATH.
bool ProgramOnPath(const std::string& name);
