// Running the built vokflag as a user runs it, for the command-line tests.
#pragma once

#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

// Runs vokflag with the arguments in the folder, with no configured library
// (WINDIR names a folder that is not there); stdout and stderr kept apart.
inline ProgramRun VokflagIn(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> command = {VOK_PROGRAM_FILE};
  command.insert(command.end(), args.begin(), args.end());
  ProgramOptions options;
  options.folder = dir.Path();
  options.set = {{"WINDIR", dir.File("nowin")}};
  return RunProgram(command, options);
}
