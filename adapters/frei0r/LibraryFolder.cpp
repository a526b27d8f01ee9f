#include "adapters/frei0r/LibraryFolder.h"

#include "module/VokFlagExports.h"
#include "platform/Exceptions.h"

namespace vokfrei0r {

bool OpenLibraryFolder(const std::string& folder) {
  if (!folder.empty()) AfxNotBuiltYet("opening a chosen flag library folder");
  return VokFlagOpen() == 1;
}

}  // namespace vokfrei0r
