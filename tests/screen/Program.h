// The program under test, run in the background while the test works its
// windows (tests/support/RunProgram.h runs programs to their end).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class Program {
public:
  // Starts the program with the arguments, in the folder, with these
  // variables added to the test's environment; its output goes to the file.
  Program(const std::vector<std::string>& args, const std::vector<std::string>& environment, const std::string& folder,
          const std::string& output);
  ~Program();   // stops it when it still runs
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Running();
  // The processor time it has used so far (user and system), in seconds;
  // -1 once it has ended.
  double CpuSeconds();
  // Its exit code once it has ended within that time; -1 when it still runs
  // (it is stopped then) or was stopped by a signal.
  int Wait(double seconds);

private:
  pid_t m_pid = -1;
  int m_status = -1;
  bool m_ended = false;
};
