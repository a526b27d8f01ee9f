#include "hostkit/ModuleGate.h"

#include <algorithm>
#include <set>

#include "hostkit/HostNotices.h"
#include "hostkit/LibraryChoice.h"
#include "platform/ExtensionModule.h"

namespace vokhostkit {

namespace {
struct LibraryState {
  bool attempted = false;
  bool open = false;
  std::string folder;              // what the first request asked for
  std::set<std::string> reported;  // different folders already reported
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

std::string Describe(const std::string& folder) {
  return folder.empty() ? std::string("the configured flag library") : "the flag library \"" + folder + "\"";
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
    s.folder = folder;
    std::string error;
    s.open = OpenLibraryFolder(folder, error);
    if (!s.open) Notice(NoticeKind::Trouble, error);
  } else if (folder != s.folder && s.reported.insert(folder).second) {
    Notice(NoticeKind::Trouble, Describe(folder) + " is not used: this process already uses " + Describe(s.folder));
  }
  return s.open;
}

bool ModuleGate::LibraryOpen(const std::unique_lock<std::mutex>& held) { return Held(held) && State().open; }

void ModuleGate::LibraryOpened(const std::unique_lock<std::mutex>& held, bool open) {
  if (!Held(held)) return;
  State().attempted = true;
  State().open = open;
}

}  // namespace vokhostkit
