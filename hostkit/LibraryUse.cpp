/*
 * Asks the module gate, while holding it, which library paints, and turns any exception into an
 * error text.
 */
#include "hostkit/LibraryUse.h"

#include "hostkit/ModuleGate.h"

namespace vokhostkit {

LibraryUse LibraryInUseFor(const std::string& library) {
  try {
    auto held = ModuleGate::Enter();
    return ModuleGate::LibraryFor(held, library);
  } catch (...) {
    // Starts afresh: folder stays empty, processLibrary and failed false.
    LibraryUse use;
    use.error = "the library in use could not be told (out of memory)";
    return use;
  }
}

}  // namespace vokhostkit
