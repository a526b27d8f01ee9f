// The band service (hostapi/VokThreads.h): a pool of lent threads, started
// when bands first come and joined when the host takes them back, or at the
// latest when this library is unloaded. One piece of work at a time: a call
// that finds the pool busy (another host thread, or a band asking for bands)
// runs its bands itself, so no call ever waits for another's work.
#include "hostapi/VokThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class BandPool {
public:
  ~BandPool() { Lend(0); }

  void Lend(int n) {
    std::lock_guard<std::mutex> use(m_use);
    Stop();
    m_lent = std::max(1, n);
  }

  // Not under m_use: that is held for a whole call's bands, and a band (or
  // another host thread sizing its own work) asks this while they run.
  int Threads() { return m_lent.load(); }

  void Run(int bands, VOKBANDPROC proc, void* context) {
    if (bands <= 0 || !proc) return;
    std::unique_lock<std::mutex> use(m_use, std::try_to_lock);
    if (!use.owns_lock() || m_lent <= 1 || bands == 1) {
      for (int b = 0; b < bands; ++b) proc(context, b);
      return;
    }
    Start();
    Job job{proc, context, bands, {0}, 0, 0, nullptr};
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_job = &job;
      ++m_generation;
    }
    m_wake.notify_all();
    std::exception_ptr error;
    const int mine = Take(job, error);
    std::unique_lock<std::mutex> guard(m_lock);
    job.done += mine;
    if (error && !job.error) job.error = error;
    // The job lives on this stack: no thread may still hold it afterwards.
    m_finished.wait(guard, [&] { return (job.done == job.bands || job.error) && job.takers == 0; });
    m_job = nullptr;
    // A band that threw ends the call the same way on whichever thread it
    // ran, once no thread holds the job any more.
    if (job.error) std::rethrow_exception(job.error);
  }

private:
  struct Job {
    VOKBANDPROC proc;
    void* context;
    int bands;
    std::atomic<int> next{0};
    int done = 0;    // bands run, under m_lock
    int takers = 0;  // lent threads holding the job, under m_lock
    std::exception_ptr error;  // the first band that threw, under m_lock
  };

  // Bands are handed out one at a time, so a slow band does not hold up
  // the others. A band that throws stops the handing out; what it threw is
  // given to the caller, as an exception may not leave a lent thread.
  static int Take(Job& job, std::exception_ptr& error) {
    int taken = 0;
    for (int b; (b = job.next.fetch_add(1)) < job.bands;) {
      try {
        job.proc(job.context, b);
      } catch (...) {
        error = std::current_exception();
        job.next.store(job.bands);
        break;
      }
      ++taken;
    }
    return taken;
  }

  void Start() {
    if (!m_workers.empty()) return;
    m_stop = false;
    for (int i = 1; i < m_lent; ++i) m_workers.emplace_back([this] { Work(); });
  }

  void Stop() {
    if (m_workers.empty()) return;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers) t.join();
    m_workers.clear();
  }

  void Work() {
    unsigned long long seen = 0;
    for (;;) {
      Job* job = nullptr;
      {
        std::unique_lock<std::mutex> guard(m_lock);
        m_wake.wait(guard, [&] { return m_stop || m_generation != seen; });
        if (m_stop) return;
        seen = m_generation;
        job = m_job;
        if (!job) continue;  // woke after that job was done
        ++job->takers;
      }
      std::exception_ptr error;
      const int taken = Take(*job, error);
      std::lock_guard<std::mutex> guard(m_lock);
      job->done += taken;
      if (error && !job->error) job->error = error;
      --job->takers;
      if ((job->done == job->bands || job->error) && job->takers == 0) m_finished.notify_one();
    }
  }

  std::mutex m_use;  // held by the one call whose bands the pool runs
  std::atomic<int> m_lent{1};  // written under m_use
  std::vector<std::thread> m_workers;

  std::mutex m_lock;  // the job being handed out and its counts
  std::condition_variable m_wake, m_finished;
  bool m_stop = false;
  unsigned long long m_generation = 0;
  Job* m_job = nullptr;
};

BandPool& Pool() {
  static BandPool pool;
  return pool;
}

}  // namespace

void VokPublicRunBands(int bands, VOKBANDPROC proc, void* context) { Pool().Run(bands, proc, context); }
int VokPublicBandThreads() { return Pool().Threads(); }
void VokPublicLendThreads(int n) { Pool().Lend(n); }

int VokPublicDefaultThreads() {
  if (const char* v = std::getenv("VOK_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (end != v && *end == 0 && n >= 1) return int(std::min(n, 256L));
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return int(std::clamp(cores, 1u, 8u));
}
