/*
 * Forks a child that runs the program with its output in a file, and lets the test poll, measure,
 * await or kill it. Running() collects the exit status once and remembers it; the later calls ask
 * it first, so a process id already given back to the system is not signalled.
 */
#include "tests/screen/Program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

Program::Program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const std::string& folder, const std::string& output) {
  m_pid = fork();
  // A failed fork leaves -1 here, which Running() reports as not running.
  if (m_pid != 0) return;
  // _exit ends the child without running the test's exit handlers or flushing its copied buffers.
  // The folder is entered first, so relative output and program paths start there.
  if (chdir(folder.c_str()) != 0) _exit(126);
  int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  // putenv keeps the pointer itself, which stays valid up to execv.
  for (const std::string& v : environment) putenv(const_cast<char*>(v.c_str()));
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

Program::~Program() {
  if (m_pid > 0 && Running()) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
}

bool Program::Running() {
  if (m_pid <= 0 || m_ended) return false;
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
    m_ended = true;
    m_status = status;
    return false;
  }
  return true;
}

double Program::CpuSeconds() {
  if (!Running()) return -1;
  std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // The name in parentheses may hold spaces; the fields after it are plain:
  // utime and stime are the 14th and 15th of the line, in clock ticks.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  // Skips the ") " so that the first field read is the third of the line.
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int Program::Wait(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (Running()) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_ended = true;
    return -1;
  }
  return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}
