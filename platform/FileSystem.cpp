#include "platform/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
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
  if (::stat(os.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD a = FILE_ATTRIBUTE_NORMAL;
  if (::access(os.c_str(), W_OK) != 0) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

BOOL AfxFileExists(LPCWSTR path) {
  DWORD a = GetFileAttributesW(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL AfxGetFileIdentity(LPCWSTR path, AFX_FILE_IDENTITY& identity) {
  if (!path || !*path) return FALSE;
  struct stat st;
  if (stat(AfxOsPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
  identity.device = ULONGLONG(st.st_dev);
  identity.inode = ULONGLONG(st.st_ino);
  identity.size = ULONGLONG(st.st_size);
  identity.mtimeNs = LONGLONG(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return TRUE;
}

BOOL AfxFolderExists(LPCWSTR path) {
  DWORD a = GetFileAttributesW(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL AfxListFolder(LPCWSTR folder, std::vector<CString>& names) {
  names.clear();
  DIR* d = ::opendir(AfxOsPath(folder).c_str());
  if (!d) return FALSE;
  for (;;) {
    errno = 0;
    dirent* e = ::readdir(d);
    if (!e) break;
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(AfxPathFromOs(e->d_name));
  }
  const bool failed = errno != 0;
  ::closedir(d);
  return failed ? FALSE : TRUE;
}
