#include "hostkit/LentThreads.h"

#include "hostapi/VokThreads.h"
#include "hostkit/ModuleGate.h"

namespace vokhostkit {

namespace {
// Guarded by the bands' lock held alone, which no paint holds then (a
// paint holds it shared, or the module gate, while its bands run).
int g_hosts = 0;
}  // namespace

void StartLendingThreads() {
  auto alone = ModuleGate::ChangeBands();
  auto held = ModuleGate::Enter();
  if (g_hosts++ == 0) VokPublicLendThreads(VokPublicDefaultThreads());
}

void StopLendingThreads() {
  auto alone = ModuleGate::ChangeBands();
  auto held = ModuleGate::Enter();
  if (g_hosts > 0 && --g_hosts == 0) VokPublicLendThreads(0);
}

}  // namespace vokhostkit
