// The calling thread's last error, as Win32 keeps it: a function that fails
// may leave a code here saying why, for callers that can only learn "it
// failed" from its result.
#pragma once

#include "platform/WinTypes.h"

#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_TOO_MANY_OPEN_FILES 4u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_WRITE_PROTECT 19u
#define ERROR_WRITE_FAULT 29u
#define ERROR_SHARING_VIOLATION 32u
#define ERROR_LOCK_VIOLATION 33u
#define ERROR_DISK_FULL 112u
#define ERROR_FILENAME_EXCED_RANGE 206u
#define ERROR_BAD_FILE_TYPE 222u  // not a regular file where one is needed (a FIFO, a folder, a link)
#define ERROR_BAD_PATHNAME 161u  // a path that must not be followed (it leads outside its folder)
#define ERROR_FILE_CHANGED 1003u  // the file was changed by someone else meanwhile
#define ERROR_NO_UNICODE_TRANSLATION 1113u
#define ERROR_TOO_MANY_LINKS 1142u  // the file has other hard links that replacing it would cut

void SetLastError(DWORD code);
DWORD GetLastError();

// The code a failed OS file call's errno stands for, as the system's file
// calls leave it (ENOSPC and EDQUOT: ERROR_DISK_FULL, EROFS:
// ERROR_WRITE_PROTECT, ...); ERROR_ACCESS_DENIED for one without its own.
// 0 gives ERROR_SUCCESS.
DWORD AfxErrorFromErrno(int err);
// A few English words on why, for a one-line message ("the disk is full");
// null for ERROR_SUCCESS and for codes that say nothing a user can act on.
const char* AfxErrorText(DWORD code);
