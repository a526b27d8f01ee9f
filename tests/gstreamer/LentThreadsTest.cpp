// The elements lend the wave map threads as every other host does: from
// their start to their stop, counted with the process's other hosts, so a
// moving flag's wave runs on them and not on the streaming thread alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "hostapi/VokThreads.h"
#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Runs in a child, so that the count of lent threads is this test's alone;
// the exit status carries the first step that went wrong.
int LendingSteps(const std::string& registry) {
  setenv("VOK_THREADS", "3", 1);
  // Only the build's plug-in, in a registry of this run's own: an
  // installed copy of the plug-in would bring its own libraries, and its
  // own count of lent threads, into the process.
  setenv("GST_PLUGIN_SYSTEM_PATH_1_0", "", 1);
  setenv("GST_REGISTRY_1_0", registry.c_str(), 1);
  StartGStreamer();
  GstElement* overlay = gst_element_factory_make("vokflagoverlay", nullptr);
  GstElement* source = gst_element_factory_make("vokflagsrc", nullptr);
  if (!overlay || !source) return 10;
  if (VokPublicBandThreads() != 1) return 11;  // nothing lent before a start
  if (gst_element_set_state(overlay, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return 12;
  if (VokPublicBandThreads() != 3) return 13;
  gst_element_set_state(source, GST_STATE_PAUSED);
  gst_element_set_state(overlay, GST_STATE_NULL);
  if (VokPublicBandThreads() != 3) return 14;  // the source still runs
  gst_element_set_state(source, GST_STATE_NULL);
  if (VokPublicBandThreads() != 1) return 15;  // the last stop takes them back
  gst_element_set_state(overlay, GST_STATE_NULL);
  if (VokPublicBandThreads() != 1) return 16;  // a stop too many changes nothing
  gst_object_unref(overlay);
  gst_object_unref(source);
  return 0;
}

TEST(GstLentThreads, ElementsLendTheThreadsFromStartToStop) {
  TempDir dir;
  const pid_t pid = fork();
  if (pid == 0) _exit(LendingSteps(dir.File("registry.bin")));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 made, 11 lent before a start, 12 paused, 13 after the overlay's start, "
                                       "14 after its stop with the source running, 15 after the last stop, "
                                       "16 after a stop too many";
}

}  // namespace
