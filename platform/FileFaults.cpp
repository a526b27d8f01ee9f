/*
 * Counts down planned failures in process-wide atomics: FailFileWrite(2, 1) lets one write
 * through, fails the next two, then lets writes succeed again.
 */
#include "platform/FileFaults.h"

#include <atomic>

namespace {
std::atomic<int> g_skip{0}, g_count{0};
}  // namespace

namespace afxtest {
void FailFileWrite(int count, int skip) {
  g_skip = skip;
  g_count = count;
}
void ResetFileFaults() { FailFileWrite(0, 0); }
}  // namespace afxtest

bool AfxTestShouldFailFileWrite() {
  if (g_count.load() <= 0) return false;
  if (g_skip.load() > 0) {
    --g_skip;
    return false;
  }
  --g_count;
  return true;
}
