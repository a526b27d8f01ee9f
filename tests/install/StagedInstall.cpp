/*
 * Installs the build tree into a scratch folder; a failed install is only recorded, with its
 * output, for callers to check.
 */
#include "tests/install/StagedInstall.h"

ProgramRun Shell(const std::string& command) {
  ProgramOptions options;
  options.errIntoOut = true;
  return RunShell(command, options);
}

StagedInstall::StagedInstall(const std::string& prefix) : m_prefix(prefix) {
  // DESTDIR goes before the prefix, so /usr/local lands inside the stage folder.
  ProgramRun r = Shell("DESTDIR=" + ShellQuote(m_stage.Path()) + " " + ShellQuote(VOK_CMAKE_COMMAND) + " --install " +
                       ShellQuote(VOK_BINARY_DIR) + " --prefix " + ShellQuote(prefix));
  m_ok = r.code == 0;
  m_log = r.out;
}
