// The build installed into a scratch folder (DESTDIR) under a chosen prefix,
// as make install lays it out, and shell commands run against it.
#pragma once

#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

// Runs a command line through /bin/sh; its exit code, and stdout and stderr
// together in out.
ProgramRun Shell(const std::string& command);

class StagedInstall {
public:
  // Installs the build with `prefix` (an absolute path such as /usr/local)
  // into a fresh folder; Ok() tells whether it worked, Log() what cmake said.
  explicit StagedInstall(const std::string& prefix);
  bool Ok() const { return m_ok; }
  const std::string& Log() const { return m_log; }
  // Where the installed prefix lies now: the stage folder + prefix.
  std::string Prefix() const { return m_stage.Path() + m_prefix; }
  std::string Stage() const { return m_stage.Path(); }

private:
  TempDir m_stage;
  std::string m_prefix, m_log;
  bool m_ok = false;
};
