// BM_LibraryCommands: vokflag's library search, rename and delete, run as a
// user runs them on a library of many flags in one category, each acting
// on its last flag. Each command works the flags dialog a few times; its
// work should grow with the flags, not with their square:
//   {search,rename,delete}_20000  report vs_5000, the best time of the
//   command on 20,000 flags over its best time on 5,000, measured in the
//   same run (linear is at most 4, less as the program's start-up is the
//   same for both).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/LibraryTestAccess.h"

namespace {
namespace fs = std::filesystem;

std::string Id(char letter, int i) {
  char id[16];
  std::snprintf(id, sizeof id, "%c%05d", letter, i);
  return id;
}

// A library folder of n flags "F00000" on in category 0, each with an
// (empty) picture file of its own, its index written by the module's save.
class BenchLibrary {
public:
  explicit BenchLibrary(int n) : m_n(n) {
    char pattern[] = "/tmp/vokflag-bench-XXXXXX";
    if (mkdtemp(pattern)) m_root = pattern;
    for (int c = 1; c <= 6; ++c) fs::create_directories(m_root + "/Sub" + std::to_string(c));
    Rewrite();
  }
  ~BenchLibrary() {
    std::error_code ec;
    if (!m_root.empty()) fs::remove_all(m_root, ec);
  }
  // The library as it was made, after a command changed it.
  bool Rewrite() {
    VokFlagLibraryTestAccess::Clear();
    VokFlagLibraryTestAccess::SetOpen(TRUE, CString::FromOsBytes(m_root));
    for (int i = 0; i < m_n; ++i) {
      const std::string id = Id('F', i);
      const std::string picture = id + ".png";
      if (!fs::exists(m_root + "/Sub1/" + picture)) std::ofstream(m_root + "/Sub1/" + picture);
      CVokFlagIndexObj* e = VokFlagLibraryTestAccess::Add(0, CString::FromUtf8(id), CString::FromUtf8(picture));
      e->EngName = CString::FromUtf8("Name " + std::to_string(i));
    }
    VokFlagLibraryTestAccess::SetModified(TRUE);
    const BOOL saved = VokFlagLibraryTestAccess::Save();
    VokFlagLibraryTestAccess::Clear();
    return saved;
  }
  const std::string& Root() const { return m_root; }
  int Size() const { return m_n; }

private:
  int m_n;
  std::string m_root;
};

// Runs vokflag with the arguments, quiet and with nothing configured; true
// when it exits 0.
bool RunVokflag(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv = {const_cast<char*>(VOK_PROGRAM_FILE), const_cast<char*>("-q")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    setenv("WINDIR", "/nonexistent-vokflag-bench", 1);
    execv(VOK_PROGRAM_FILE, argv.data());
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One command on the library's last flag; the library is put back after
// a change, outside the time. Gives its seconds, or -1 when it failed.
using Command = std::function<std::vector<std::string>(const BenchLibrary&)>;

double TimedRun(BenchLibrary& library, const Command& command, bool changes) {
  const auto start = std::chrono::steady_clock::now();
  const bool ok = RunVokflag(command(library));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (changes && !library.Rewrite()) return -1;
  return ok ? seconds : -1;
}

double BestOf(BenchLibrary& library, const Command& command, bool changes, int runs) {
  double best = -1;
  for (int i = 0; i < runs; ++i) {
    const double t = TimedRun(library, command, changes);
    if (t < 0) return -1;
    if (best < 0 || t < best) best = t;
  }
  return best;
}

std::vector<std::string> Search(const BenchLibrary& l) {
  return {"library", "search", Id('F', l.Size() - 1), "--library", l.Root()};
}
std::vector<std::string> Rename(const BenchLibrary& l) {
  return {"library", "rename", Id('F', l.Size() - 1), "--id", Id('G', l.Size() - 1), "--library", l.Root()};
}
std::vector<std::string> Delete(const BenchLibrary& l) {
  return {"library", "delete", Id('F', l.Size() - 1), "--yes", "--library", l.Root()};
}

void BM_LibraryCommands(benchmark::State& state, Command command, bool changes, int n) {
  BenchLibrary library(n);
  if (library.Root().empty() || TimedRun(library, command, changes) < 0) {
    state.SkipWithError("vokflag did not run the command");
    return;
  }
  for (auto _ : state) state.SetIterationTime(TimedRun(library, command, changes));
  if (n == 20000) {
    BenchLibrary small(5000);
    const double large = BestOf(library, command, changes, 3), reference = BestOf(small, command, changes, 3);
    if (large < 0 || reference < 0) {
      state.SkipWithError("vokflag did not run the command");
      return;
    }
    state.counters["vs_5000"] = large / reference;
  }
}
}  // namespace

BENCHMARK_CAPTURE(BM_LibraryCommands, search_5000, Command(Search), false, 5000)
    ->Name("BM_LibraryCommands/search_5000")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_LibraryCommands, search_20000, Command(Search), false, 20000)
    ->Name("BM_LibraryCommands/search_20000")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_LibraryCommands, rename_5000, Command(Rename), true, 5000)
    ->Name("BM_LibraryCommands/rename_5000")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_LibraryCommands, rename_20000, Command(Rename), true, 20000)
    ->Name("BM_LibraryCommands/rename_20000")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_LibraryCommands, delete_5000, Command(Delete), true, 5000)
    ->Name("BM_LibraryCommands/delete_5000")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_LibraryCommands, delete_20000, Command(Delete), true, 20000)
    ->Name("BM_LibraryCommands/delete_20000")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
