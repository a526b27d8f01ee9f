/*
 * Holds two independent countdown switches that tell an allocation to fail, and the counters that
 * GlobalAlloc and GlobalFree keep.
 */
#include "platform/MemoryFaults.h"

#include <atomic>

namespace {
struct FaultSwitch {
  std::atomic<int> skip{0};
  std::atomic<int> count{0};
  // With count 1 and skip 2, two calls give false, the third gives true, and the switch is off
  // again.
  bool Take() {
    if (count.load() <= 0) return false;
    if (skip.load() > 0) {
      --skip;
      return false;
    }
    --count;
    return true;
  }
};
FaultSwitch g_global, g_object;
}  // namespace

std::atomic<int64_t> g_afxGlobalLive{0}, g_afxGlobalTotal{0}, g_afxGlobalFailures{0};

namespace afxtest {
// Take looks at count first, so skip is set before it. A new call replaces the earlier setting.
void FailGlobalAlloc(int count, int skip) { g_global.skip = skip; g_global.count = count; }
void FailObjectAlloc(int count, int skip) { g_object.skip = skip; g_object.count = count; }
void ResetAllocFaults() { FailGlobalAlloc(0, 0); FailObjectAlloc(0, 0); }
MemoryCounters GetMemoryCounters() {
  return MemoryCounters{g_afxGlobalLive.load(), g_afxGlobalTotal.load(), g_afxGlobalFailures.load()};
}
}  // namespace afxtest

bool AfxTestShouldFailGlobalAlloc() { return g_global.Take(); }
bool AfxTestShouldFailObjectAlloc() { return g_object.Take(); }
