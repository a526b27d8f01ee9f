// The benchmarks are a host of the module like the others: they lend the
// wave map threads as vokflag and the plug-ins do (VOK_THREADS, else the
// cores up to 8) for the whole run, and take them back at exit.
#include "hostapi/VokThreads.h"

namespace {
struct LentThreads {
  LentThreads() { VokPublicLendThreads(VokPublicDefaultThreads()); }
  ~LentThreads() { VokPublicLendThreads(0); }
} g_lent;
}  // namespace
