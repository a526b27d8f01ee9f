/*
 * Starts a program with fork and exec, gathers its two output streams through pipes and turns its
 * end into an exit code. RunProgram readies the argument and environment arrays first; the child
 * then wires its standard streams and execs, while the parent polls the pipes until both end, poll
 * fails or time runs out, and then reaps the child. RunShell hands it a command line for /bin/sh,
 * and ProgramOnPath goes through that.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// The child's environment: ours with the options' changes, built before the
// fork so that the child only calls what is safe between fork and exec.
std::vector<std::string> ChildEnvironment(const ProgramOptions& options) {
  std::vector<std::string> env;
  // Matches an inherited entry by the name before its first '='. Replaced variables are dropped as
  // well as removed ones, so a set name does not appear twice; a name in both lists ends up set,
  // since the new values are appended last.
  auto changed = [&](const std::string& entry) {
    std::string name = entry.substr(0, entry.find('='));
    for (const auto& u : options.unset)
      if (u == name) return true;
    for (const auto& s : options.set)
      if (s.first == name) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!changed(*e)) env.push_back(*e);
  for (const auto& [name, value] : options.set) env.push_back(name + "=" + value);
  return env;
}

// The pointers borrow the strings' own storage, so the vector passed in must outlive the result
// and stay unchanged. The null at the end is how exec finds the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args, const ProgramOptions& options) {
  ProgramRun run;
  if (args.empty()) return run;
  std::vector<std::string> argStrings(args), envStrings = ChildEnvironment(options);
  std::vector<char*> argv = Pointers(argStrings), envp = Pointers(envStrings);
  int outPipe[2], errPipe[2];
  // Close-on-exec drops the original pipe ends in the new program; the copies dup2 makes on 1 and
  // 2 do not carry the flag and stay open.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return run;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return run;
  }
  pid_t pid = fork();
  if (pid == 0) {
    int nullIn = open("/dev/null", O_RDONLY);
    dup2(nullIn, 0);
    dup2(outPipe[1], 1);
    dup2(options.errIntoOut ? outPipe[1] : errPipe[1], 2);
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(127);
    execvpe(argv[0], argv.data(), envp.data());
    // Not exit(), which would run the test program's exit handlers and flush its copied stdio
    // buffers a second time.
    _exit(127);
  }
  // The parent has to give up its write ends, or the reads below would never see end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
  }
  // Both pipes are read as they fill, so a program that writes much on one
  // never blocks while we wait on the other.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int openPipes = 2;
  bool killed = false;
  while (openPipes > 0) {
    // -1 waits without limit. With a timeout, a deadline already passed gives 0, so poll looks
    // once and returns.
    int wait = -1;
    if (options.timeoutSeconds > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      wait = left.count() > 0 ? int(left.count()) : 0;
    }
    int ready = poll(fds, 2, wait);
    if (ready == 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (ready < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe's descriptor is set to -1, which poll skips. A hang-up is read too, as
      // leftover data may precede the end of file.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --openPipes;
      }
    }
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  // Waiting also reaps a killed child. An exit with 3 gives 3; a death by signal leaves the code
  // at -1.
  if (waitpid(pid, &status, 0) == pid && !killed && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  return run;
}

ProgramRun RunShell(const std::string& command, const ProgramOptions& options) {
  return RunProgram({"/bin/sh", "-c", command}, options);
}

std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  // A quote cannot stand inside single quotes, so it closes them, adds an escaped one and reopens:
  // it's becomes 'it'\''s'.
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& a : args) line += (line.empty() ? "" : " ") + ShellQuote(a);
  return line;
}

bool ProgramOnPath(const std::string& name) {
  return RunShell("command -v " + ShellQuote(name) + " >/dev/null").code == 0;
}
