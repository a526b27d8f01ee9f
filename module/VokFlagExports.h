// The module's two exported functions, for hosts.
#pragma once

#include "module/VokFlagApi.h"

extern "C" {
// Opens the process-wide flag library from the folder configured in
// VokClient.ini; 1 when it is open afterwards, 0 after telling the user
// (message 4).
VOKFLAG_API int VokFlagOpen();
// Closes the flag library, writing its index file when it changed; 0 when
// it changed and the index could not be written, else 1.
VOKFLAG_API int VokFlagClose();
}
