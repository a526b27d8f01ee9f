#include "platform/FileSystem.h"

#include "platform/OsFileCalls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

CString AfxPathFromOs(const std::string& osPath) { return CString::FromOsBytes(osPath); }

DWORD GetFileAttributesW(LPCWSTR path) {
  if (!path || !*path) return INVALID_FILE_ATTRIBUTES;
  // Every UTF-16 unit takes at least a byte of the OS path, so a path this
  // long names no file; it is not converted (a document may hold a string
  // of any length) only to be refused by the system.
  if (std::char_traits<char16_t>::length(path) >= PATH_MAX) return INVALID_FILE_ATTRIBUTES;
  std::string os = AfxOsPath(path);
  struct stat st;
  if (AfxOsStat(os.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD a = FILE_ATTRIBUTE_NORMAL;
  if (AfxOsAccess(os.c_str(), W_OK) != 0) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

namespace {
// The identity scopes open on this thread: the outermost one remembers.
thread_local CFileIdentityScope* t_scope = nullptr;

// The status of what the path names, following links. A name that exists as
// spelled is what the case lookup would give too, so it is asked for first
// and alone; only a name that does not takes the lookup.
BOOL StatFile(LPCWSTR path, AFX_FILE_IDENTITY& identity) {
  // A name longer than the system takes names no file; one from a document
  // may be of any length, and is not converted to find that out.
  if (std::char_traits<WCHAR>::length(path) >= size_t(PATH_MAX)) return FALSE;
  struct stat st;
  if (AfxOsStat(AfxOsPathAsSpelled(path).c_str(), &st) != 0 && AfxOsStat(AfxOsPath(path).c_str(), &st) != 0)
    return FALSE;
  if (S_ISDIR(st.st_mode)) return FALSE;
  identity.device = ULONGLONG(st.st_dev);
  identity.inode = ULONGLONG(st.st_ino);
  identity.size = ULONGLONG(st.st_size);
  identity.mtimeNs = LONGLONG(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  identity.ctimeNs = LONGLONG(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return TRUE;
}
}  // namespace

CFileIdentityScope::CFileIdentityScope() {
  if (!t_scope) {
    t_scope = this;
    m_active = true;
  }
}

CFileIdentityScope::~CFileIdentityScope() {
  if (m_active) t_scope = nullptr;
}

BOOL CFileIdentityScope::Get(LPCWSTR path, AFX_FILE_IDENTITY& identity) {
  for (const Known& k : m_known)
    if (k.path == path) {
      identity = k.identity;
      return k.found;
    }
  Known k;
  k.path = path;
  k.found = StatFile(path, k.identity);
  // A frame names a picture or two; a scope that meets many paths keeps
  // asking the OS rather than growing.
  if (m_known.size() < 8) m_known.push_back(k);
  identity = k.identity;
  return k.found;
}

BOOL AfxFileExists(LPCWSTR path) {
  if (!path || !*path) return FALSE;
  // Something that is not a folder exists exactly when it has an identity.
  AFX_FILE_IDENTITY identity;
  return AfxGetFileIdentity(path, identity);
}

BOOL AfxGetFileIdentity(LPCWSTR path, AFX_FILE_IDENTITY& identity) {
  if (!path || !*path) return FALSE;
  return t_scope ? t_scope->Get(path, identity) : StatFile(path, identity);
}

BOOL AfxFolderExists(LPCWSTR path) {
  DWORD a = GetFileAttributesW(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL AfxListFolder(LPCWSTR folder, std::vector<CString>& names) {
  names.clear();
  const bool read = AfxOsEachEntry(AfxOsPath(folder).c_str(),
                                   [&](const std::string& name) { names.push_back(AfxPathFromOs(name)); });
  return read ? TRUE : FALSE;
}
