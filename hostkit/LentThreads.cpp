#include "hostkit/LentThreads.h"

#include "hostapi/VokThreads.h"
#include "hostkit/ModuleGate.h"

namespace vokhostkit {

namespace {
// Guarded by the module gate, which every paint holds while bands run.
int g_hosts = 0;
}  // namespace

void StartLendingThreads() {
  auto held = ModuleGate::Enter();
  if (g_hosts++ == 0) VokPublicLendThreads(VokPublicDefaultThreads());
}

void StopLendingThreads() {
  auto held = ModuleGate::Enter();
  if (g_hosts > 0 && --g_hosts == 0) VokPublicLendThreads(0);
}

}  // namespace vokhostkit
