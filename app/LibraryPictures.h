// Where the dialog's preview finds a library flag's picture: once a library
// flag is taken over, the preview is named by the entry's bare file name,
// and the picture service looks such a name up in the open library's
// category folders ("Sub1" to "Sub6", in that order; the first that holds
// the file), never in the working folder.
#pragma once

#include <string>

// Registers that lookup with the picture service for the library folder.
void VokShowBareNamesFromLibrary(const std::string& libraryFolder);
