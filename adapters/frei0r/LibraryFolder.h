// How the plug-ins open the process-wide flag library: through VokFlagOpen,
// pointed at a chosen folder for this process when one is given.
#pragma once

#include <string>

namespace vokfrei0r {

// Opens the library from `folder`, or from the configured or built-in one
// when it is empty; true when it is open afterwards. Call with the module
// lock held.
bool OpenLibraryFolder(const std::string& folder);

}  // namespace vokfrei0r
