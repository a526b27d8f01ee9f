// File operations of the OS layer that the library's editing needs: copy,
// status, removal that raises the framework's exception, and the
// run-time library's path splitter. Paths are taken the Windows way
// (FileSystem.h).
#pragma once

#include <ctime>
#include <string>

#include "platform/CString.h"
#include "platform/FileReplace.h"
#include "platform/WinTypes.h"

// Copies the file. With bFailIfExists an existing destination makes it
// fail. The destination is written beside itself and renamed into place, so
// it is either the old file or the whole copy, never half of one. Copying a
// file onto itself (the same file, however it is named) leaves it untouched
// and succeeds. FALSE when the source cannot be read or the destination
// cannot be written.
BOOL CopyFileW(LPCWSTR source, LPCWSTR destination, BOOL bFailIfExists);
// A fresh name for the temporary file of a copy to destinationOs (an OS
// path): ".vokcopy-" and six letters or digits, in the destination's folder.
// Nothing is made; a caller records the name before AfxCopyFileVia, so that
// what a killed copy leaves can be removed later by that name alone.
std::string AfxCopyTempName(const std::string& destinationOs);
// Copies source to the new file destinationOs (an OS path, taken exactly as
// spelled) as CopyFileW does, through the temporary file tempOs, which is
// made only if nothing is there. FALSE when the destination is there
// already, the temporary name is taken, or the copy failed (nothing then
// remains of it).
BOOL AfxCopyFileVia(LPCWSTR source, const std::string& destinationOs, const std::string& tempOs);

struct AFX_FILE_STATUS {
  LONGLONG m_size = 0;
  time_t m_mtime = 0;
  DWORD m_attribute = 0;   // FILE_ATTRIBUTE_* (FileSystem.h)
  CString m_szFullName;
};
// The status of a file or folder; FALSE when nothing is there.
BOOL AfxGetFileStatus(LPCWSTR path, AFX_FILE_STATUS& status);

// Splits a path into drive ("C:"), folder (with its trailing separator),
// file name and extension (with its dot); either separator counts. Each
// size is the room of its buffer in characters, terminator included; a
// null buffer with size 0 skips that part. 0 on success; EINVAL for a null
// path or a buffer without room given, ERANGE when a part does not fit (all
// buffers are then emptied).
int _wsplitpath_s(LPCWSTR path, WCHAR* drive, size_t driveSize, WCHAR* dir, size_t dirSize, WCHAR* fname,
                  size_t fnameSize, WCHAR* ext, size_t extSize);
