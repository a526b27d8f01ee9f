// The OS boundary for files. The module builds paths the Windows way, joined
// with '\'; every function here accepts such paths and translates '\' to '/'
// (and UTF-16 to UTF-8) before the OS sees them. Spellings are resolved
// there too: a component that does not exist as spelled stands for the
// entries of its folder that are spellings of it (ASCII letter case,
// Unicode normalisation, a name code page's bytes: NameMatch.h), tried in
// byte order, so files made elsewhere are found (docs/formats.md).
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

// The path as the OS takes it: '\' becomes '/', the text UTF-8 (bytes kept
// by CString::FromOsBytes go back as they were), and each component that
// exists only in another spelling spelled as on disk (a folder with several
// spellings is looked in, in each, for the rest).
// Components from the first one that matches nothing keep their spelling,
// so a new file gets the name asked for.
std::string AfxOsPath(LPCWSTR path);
// The same without the case lookup: the name exactly as asked for.
std::string AfxOsPathAsSpelled(LPCWSTR path);
// TRUE only when the path's folder exists and was read in full, in every
// spelling of it, and holds no spelling of the name. A missing or unreadable folder,
// a permission or I/O error gives FALSE: absence is not proven.
BOOL AfxIsFileAbsent(LPCWSTR path);
// The reverse for paths that come from the OS: UTF-8 to UTF-16, bytes that
// are not UTF-8 kept (CString::FromOsBytes), unchanged separators.
CString AfxPathFromOs(const std::string& osPath);

// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL (with
// READONLY when not writable) for anything else that exists,
// INVALID_FILE_ATTRIBUTES when nothing is there or the path is empty.
DWORD GetFileAttributesW(LPCWSTR path);
// TRUE when the path names something that is not a folder (following
// links): when it has an identity, below.
BOOL AfxFileExists(LPCWSTR path);
// TRUE when the path names a folder.
BOOL AfxFolderExists(LPCWSTR path);

// What tells whether a file may have changed without reading it: the file
// (device and inode), its size, and its modification and change times in
// nanoseconds. The change time is there because the modification time is
// the writer's to set: a file rewritten in place and given its old time back
// (as copy tools and archivers do) still has a new change time.
struct AFX_FILE_IDENTITY {
  ULONGLONG device = 0;
  ULONGLONG inode = 0;
  ULONGLONG size = 0;
  LONGLONG mtimeNs = 0;
  LONGLONG ctimeNs = 0;
  bool operator==(const AFX_FILE_IDENTITY&) const = default;
};
// The identity of the file the path names (following links); FALSE when
// nothing is there or it is a folder.
BOOL AfxGetFileIdentity(LPCWSTR path, AFX_FILE_IDENTITY& identity);

// While one lives on a thread, each path's identity (and so whether it
// names a file, AfxFileExists) is asked of the OS once: later questions on
// that thread get the first answer. A host's frame opens one, so that the
// pieces that each check the picture file (the fit, the moving wave, the
// module's Draw and its kept picture, the painter) make one status call
// between them, and agree about the file. Scopes opened inside another
// change nothing. Not for anything that writes the files it asks about.
class CFileIdentityScope {
public:
  CFileIdentityScope();
  ~CFileIdentityScope();
  CFileIdentityScope(const CFileIdentityScope&) = delete;
  CFileIdentityScope& operator=(const CFileIdentityScope&) = delete;
  BOOL Get(LPCWSTR path, AFX_FILE_IDENTITY& identity);

private:
  struct Known {
    CString path;
    BOOL found = FALSE;
    AFX_FILE_IDENTITY identity;
  };
  std::vector<Known> m_known;
  bool m_active = false;
};

// The names of the folder's entries (without "." and ".."), in no set
// order; FALSE when the folder cannot be read in full.
BOOL AfxListFolder(LPCWSTR folder, std::vector<CString>& names);
