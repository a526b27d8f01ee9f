// The one way into the module for the plug-ins. The module takes no locks
// and expects one calling thread, while video hosts call from several
// threads (one instance per thread in some of them), so every call into it
// holds this lock. The lock and the few facts about the process-wide library
// live in one shared library, so that the filter and the source, loaded into
// the same process, share them too.
#pragma once

#include <mutex>
#include <string>

namespace vokfrei0r {

class ModuleGate {
public:
  // Held around every call into the module.
  static std::unique_lock<std::mutex> Enter();

  // With the lock held: makes sure the process-wide library was opened, from
  // `folder` or, when it is empty, from the configured or built-in library.
  // Only the first request of the process opens it; a later request for a
  // different folder is reported once on stderr and the open library stays.
  // False when the library is not open.
  static bool EnsureLibrary(const std::unique_lock<std::mutex>& held, const std::string& folder);
};

}  // namespace vokfrei0r
