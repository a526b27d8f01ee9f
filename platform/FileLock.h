// Advisory locks between programs that write the same files: an exclusive
// lock on a lock file, which is created when missing and never removed
// (removing it would let two holders lock two different files). Locks of
// one path nest within a process, so a caller and the code it calls may
// both take it. Readers that do not lock are never held up.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Takes the exclusive lock of the lock file, waiting up to waitMs
// milliseconds for another holder (0: only when it is free at once). A lock
// file made here gets the read and write bits and the group of modelPath,
// the file it guards (of its folder while that is missing), never the
// umask's; one that this process may not write is opened for reading,
// which locks all the same. The lock file is never reached through a link
// and never waited on to open. FALSE when it could not be had in that time
// (GetLastError: ERROR_LOCK_VIOLATION), something other than a regular file
// is in its place (a FIFO, a link, a folder: ERROR_BAD_FILE_TYPE), or it
// cannot be opened or created (ERROR_ACCESS_DENIED).
BOOL AfxLockFile(LPCWSTR lockFilePath, DWORD waitMs, LPCWSTR modelPath = nullptr);
// Gives one nesting of the lock back; the last one releases it (also when
// the lock file was removed or replaced while it was held).
void AfxUnlockFile(LPCWSTR lockFilePath);
// TRUE while this process holds the lock. A seam for tests, which check
// that nested locks are given back one by one; the product never asks.
BOOL AfxIsFileLocked(LPCWSTR lockFilePath);
