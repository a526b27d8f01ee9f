#include "tests/screen/Program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

Program::Program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const std::string& folder, const std::string& output) {
  m_pid = fork();
  if (m_pid != 0) return;
  if (chdir(folder.c_str()) != 0) _exit(126);
  int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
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
