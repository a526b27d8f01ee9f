// The build installed into a scratch folder (DESTDIR) under a chosen prefix,
// as make install lays it out, and shell commands run against it.
#pragma once

#include <string>

#include "tests/support/TempDir.h"

struct ShellResult {
  int exit = -1;
  std::string output;  // stdout and stderr together
};

// Runs a command with sh -c; its exit status and everything it printed.
ShellResult RunShell(const std::string& command);
// The text in single quotes for sh.
std::string ShellQuote(const std::string& text);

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
