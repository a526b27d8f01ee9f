// The threads the plug-ins lend the wave map are the process's, not one
// plug-in's: the filter and the source loaded together keep them lent until
// the last of them is taken down.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "hostapi/VokThreads.h"
#include "tests/frei0r/Frei0rLoader.h"

namespace {

// Runs in a child, since other tests of this process keep plug-ins
// initialised; the exit status carries the first step that went wrong.
int LendingSteps() {
  setenv("VOK_THREADS", "3", 1);
  Frei0rPlugin filter, source;
  std::string error;
  if (!filter.Open("vokflag", error) || !source.Open("vokflag_src", error)) return 10;
  if (VokPublicBandThreads() != 1) return 11;  // nothing lent before an init
  filter.init();
  source.init();
  if (VokPublicBandThreads() != 3) return 12;
  filter.deinit();
  if (VokPublicBandThreads() != 3) return 13;  // the source still runs
  filter.deinit();                             // a deinit too many changes nothing
  if (VokPublicBandThreads() != 3) return 14;
  source.deinit();
  if (VokPublicBandThreads() != 1) return 15;  // the last one takes them back
  return 0;
}

TEST(LentThreads, FilterAndSourceShareTheThreadsTheyLend) {
  const pid_t pid = fork();
  if (pid == 0) _exit(LendingSteps());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 open, 11 lent before init, 12 after both inits, 13 after the filter's "
                                       "deinit, 14 after a deinit too many, 15 after the last deinit";
}

}  // namespace
