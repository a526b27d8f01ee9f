#include "hostkit/ModuleGate.h"

#include <algorithm>
#include <filesystem>

#include "hostkit/HostNotices.h"
#include "hostkit/LibraryChoice.h"
#include "platform/ExtensionModule.h"

namespace vokhostkit {

namespace {
struct LibraryState {
  bool attempted = false;
  bool open = false;
  // The folder the library was opened from, as LibraryFolderFor chose it
  // for the first request; empty when a host opened it itself.
  std::string chosen;
  bool hostOpened = false;  // a host opened it itself (LibraryOpened)
  std::string error;        // why it could not be opened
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

bool Held(const std::unique_lock<std::mutex>& held) { return held.owns_lock() && held.mutex() == &GateMutex(); }

// One folder, however it is spelled (a link, a trailing slash, ".."): by
// the identity of the folder when both are there.
bool SameFolder(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}
}  // namespace

std::unique_lock<std::mutex> ModuleGate::Enter() { return std::unique_lock<std::mutex>(GateMutex()); }

namespace {
std::shared_mutex& BandsMutex() {
  static std::shared_mutex m;
  return m;
}
}  // namespace

std::shared_lock<std::shared_mutex> ModuleGate::Bands() { return std::shared_lock<std::shared_mutex>(BandsMutex()); }

std::unique_lock<std::shared_mutex> ModuleGate::ChangeBands() {
  return std::unique_lock<std::shared_mutex>(BandsMutex());
}

bool ModuleGate::ModuleUsable() {
  // The module starts in its load constructor, which runs before the host
  // kit that links it can be called, and it starts only once: the answer is
  // read from the load events once, not copied out of them on every frame.
  static const bool usable = [] {
    const std::vector<std::string> events = AfxGetLoadEvents();
    return std::find(events.begin(), events.end(), "process attach failed") == events.end();
  }();
  return usable;
}

bool ModuleGate::EnsureLibrary(const std::unique_lock<std::mutex>& held, const std::string& folder) {
  if (!Held(held)) return false;
  LibraryState& s = State();
  if (!s.attempted) {
    // One attempt per process: a library that cannot be opened would
    // otherwise be retried, and its message repeated, on every frame.
    s.attempted = true;
    std::string error;
    s.chosen = LibraryFolderFor(folder, error);
    s.open = OpenLibraryFolder(folder, error);
    if (!s.open) s.error = error, Notice(NoticeKind::Trouble, error);
  }
  return s.open;
}

LibraryUse ModuleGate::LibraryFor(const std::unique_lock<std::mutex>& held, const std::string& folder) {
  LibraryUse use;
  if (!Held(held)) {
    use.error = "the module gate is not held";
    return use;
  }
  use.folder = LibraryFolderFor(folder, use.error);
  const LibraryState& s = State();
  // A host that opened the library itself (vokflag) asks only for its own.
  // A first request that found no library at all (nothing configured, the
  // sample library missing) leaves a named folder to be read apart.
  use.processLibrary =
      !s.attempted || s.hostOpened || use.folder.empty() || (!s.chosen.empty() && SameFolder(use.folder, s.chosen));
  use.failed = use.processLibrary && s.attempted && !s.open;
  if (use.failed) use.error = s.error;
  if (use.processLibrary && s.attempted && !s.chosen.empty()) use.folder = s.chosen;
  return use;
}

bool ModuleGate::LibraryOpen(const std::unique_lock<std::mutex>& held) { return Held(held) && State().open; }

void ModuleGate::LibraryOpened(const std::unique_lock<std::mutex>& held, bool open) {
  if (!Held(held)) return;
  State().attempted = true;
  State().open = open;
  State().chosen.clear();
  State().hostOpened = true;
  State().error.clear();
}

}  // namespace vokhostkit
