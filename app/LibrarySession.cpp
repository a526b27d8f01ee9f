// The library is reached through VokFlagOpen, which needs the index file and
// the configuration; until they are built this says so.
#include "app/LibrarySession.h"

bool VokOpenLibraryForRun(const std::optional<std::string>&, std::string& error) {
  error = "the flag library is not built yet (it comes with the index file)";
  return false;
}

bool VokCloseLibraryForRun() { return true; }
