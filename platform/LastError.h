// The calling thread's last error, as Win32 keeps it: a function that fails
// may leave a code here saying why, for callers that can only learn "it
// failed" from its result.
#pragma once

#include "platform/WinTypes.h"

#define ERROR_SUCCESS 0u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_WRITE_PROTECT 19u
#define ERROR_LOCK_VIOLATION 33u
#define ERROR_BAD_FILE_TYPE 222u  // not a regular file where one is needed (a FIFO, a folder, a link)
#define ERROR_BAD_PATHNAME 161u  // a path that must not be followed (it leads outside its folder)
#define ERROR_FILE_CHANGED 1003u  // the file was changed by someone else meanwhile
#define ERROR_NO_UNICODE_TRANSLATION 1113u
#define ERROR_TOO_MANY_LINKS 1142u  // the file has other hard links that replacing it would cut

void SetLastError(DWORD code);
DWORD GetLastError();
