// The threads the hosts of a process lend the module's wave map (the band
// service of hostapi/VokThreads.h). Several hosts may live in one process
// (the frei0r filter and source, an OBS source, GStreamer elements), each
// starting and stopping on its own; the threads are lent while any of them
// runs and taken back when the last one stops, before the host unloads the
// module.
#pragma once

namespace vokhostkit {

// A host starts: from the first start on, VokPublicDefaultThreads() threads
// (VOK_THREADS, else the cores, at most 8) run the wave map's bands.
void StartLendingThreads();
// A host stops: at the last stop the threads are stopped and joined. A stop
// without a start changes nothing. Both wait for a paint in progress on
// another thread, since threads must not be lent anew while bands run.
void StopLendingThreads();

// Lends for its lifetime: StartLendingThreads, then StopLendingThreads.
class LentThreads {
public:
  LentThreads() { StartLendingThreads(); }
  ~LentThreads() { StopLendingThreads(); }
  LentThreads(const LentThreads&) = delete;
  LentThreads& operator=(const LentThreads&) = delete;
};

}  // namespace vokhostkit
