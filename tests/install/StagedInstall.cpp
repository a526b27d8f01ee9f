#include "tests/install/StagedInstall.h"

#include <sys/wait.h>

#include <cstdio>

std::string ShellQuote(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

ShellResult RunShell(const std::string& command) {
  ShellResult r;
  FILE* p = popen(("( " + command + " ) 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  const int status = pclose(p);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

StagedInstall::StagedInstall(const std::string& prefix) : m_prefix(prefix) {
  ShellResult r = RunShell("DESTDIR=" + ShellQuote(m_stage.Path()) + " " + ShellQuote(VOK_CMAKE_COMMAND) +
                           " --install " + ShellQuote(VOK_BINARY_DIR) + " --prefix " + ShellQuote(prefix));
  m_ok = r.exit == 0;
  m_log = r.output;
}
