// Replacing a file without ever leaving it half-written: a new file is
// written beside it under a fresh name, put on the disk, and renamed over
// it. These are the Win32 calls that do it; paths may use '\'.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// Creates an empty file with a name of its own in the folder: the prefix
// (its first three characters), hexadecimal digits, ".TMP". The name goes
// to tempFileName (the folder joined with '\'). Gives the number used, 0
// when no file could be created.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, CString& tempFileName);
// Creates a new file named as GetTempFileNameW names them in the folder open
// as folderFd, open for writing: made only where nothing is (O_CREAT |
// O_EXCL | O_NOFOLLOW, so a link planted under the name is never followed),
// with mode less the umask. Its descriptor, its name (one component) in
// tempName; -1 (errno set) when none could be made.
int AfxCreateTempFileAt(int folderFd, LPCWSTR prefixString, mode_t mode, std::string& tempName);
// Renames a file; with MOVEFILE_REPLACE_EXISTING an existing target is
// replaced in one step (readers see the old file or the new one, never a
// mix); with MOVEFILE_WRITE_THROUGH the rename itself is on the disk before
// this returns. FALSE when it did not happen.
BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
// Removes a file (not a folder); FALSE when nothing was removed.
BOOL DeleteFileW(LPCWSTR fileName);
