#include "adapters/frei0r/ModuleGate.h"

#include <cstdio>
#include <set>

#include "adapters/frei0r/LibraryFolder.h"
#include "module/VokFlagExports.h"

namespace vokfrei0r {

namespace {
struct LibraryState {
  bool attempted = false;
  bool open = false;
  std::string folder;                  // what the first request asked for
  std::set<std::string> reported;      // different folders already reported
};

std::mutex& GateMutex() {
  static std::mutex m;
  return m;
}

// Guarded by GateMutex.
LibraryState& State() {
  static LibraryState s;
  return s;
}

std::string Describe(const std::string& folder) {
  return folder.empty() ? std::string("the configured flag library") : "the flag library \"" + folder + "\"";
}
}  // namespace

std::unique_lock<std::mutex> ModuleGate::Enter() { return std::unique_lock<std::mutex>(GateMutex()); }

bool ModuleGate::EnsureLibrary(const std::unique_lock<std::mutex>& held, const std::string& folder) {
  if (!held.owns_lock() || held.mutex() != &GateMutex()) return false;
  LibraryState& s = State();
  if (!s.attempted) {
    // One attempt per process: a library that cannot be opened would
    // otherwise be retried, and its message repeated, on every frame.
    s.attempted = true;
    s.folder = folder;
    s.open = OpenLibraryFolder(folder);
    if (!s.open) std::fprintf(stderr, "vokflag: %s could not be opened\n", Describe(folder).c_str());
  } else if (folder != s.folder && s.reported.insert(folder).second) {
    std::fprintf(stderr, "vokflag: %s is not used: this process already uses %s\n", Describe(folder).c_str(),
                 Describe(s.folder).c_str());
  }
  return s.open;
}

}  // namespace vokfrei0r
