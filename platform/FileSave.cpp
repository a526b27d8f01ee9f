#include "platform/FileSave.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileExact.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "platform/OsFileCalls.h"

namespace {
long long Ns(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

bool Fail(CFileException* pError, int cause, int err, LPCWSTR path) {
  if (pError) {
    pError->m_cause = cause;
    pError->m_lOsError = err;
    pError->m_strFileName = path;
  }
  return false;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
}  // namespace

BOOL AfxGetFileStamp(LPCWSTR path, AFX_FILE_STAMP& stamp) {
  stamp = AFX_FILE_STAMP();
  struct stat st;
  if (::stat(AfxOsPath(path).c_str(), &st) != 0) return errno == ENOENT ? TRUE : FALSE;
  stamp.exists = true;
  stamp.dev = st.st_dev;
  stamp.ino = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtimeNs = Ns(st.st_mtim);
  stamp.ctimeNs = Ns(st.st_ctim);
  return TRUE;
}

CFileSave::~CFileSave() { Discard(); }

BOOL CFileSave::Begin(LPCWSTR path, LPCWSTR tempPrefix, CFileException* pError) {
  Discard();
  std::string os = AfxOsPath(path);
  struct stat st;
  m_replacing = false;
  if (::lstat(os.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      // The link's target is the file; replacing the link would leave
      // everyone else who reaches the target through it with the old one.
      char real[PATH_MAX];
      if (!::realpath(os.c_str(), real)) return Fail(pError, CFileException::badPath, errno, path);
      os = real;
      if (::stat(os.c_str(), &st) != 0) return Fail(pError, CFileException::badPath, errno, path);
    }
    if (!S_ISREG(st.st_mode)) return Fail(pError, CFileException::accessDenied, S_ISDIR(st.st_mode) ? EISDIR : ENXIO, path);
    // A new file renamed over one of several names of the file would leave
    // the other names with the old content: such a file is not replaced.
    if (st.st_nlink > 1) return Fail(pError, CFileException::accessDenied, EMLINK, path);
    // Read-only as its owner set it, whoever runs this.
    if ((st.st_mode & 0222) == 0 || ::access(os.c_str(), W_OK) != 0)
      return Fail(pError, CFileException::accessDenied, EROFS, path);
    m_replacing = true;
    m_mode = st.st_mode & 07777;
    m_uid = st.st_uid;
    m_gid = st.st_gid;
  } else if (errno != ENOENT) {
    return Fail(pError, AfxFileCauseFromErrno(errno), errno, path);
  }
  m_target = AfxPathFromOs(os);
  CString temp;
  if (!GetTempFileNameW(AfxPathFromOs(AfxOsFolderOf(os)), tempPrefix, 0, temp))
    return Fail(pError, CFileException::accessDenied, errno ? errno : EACCES, path);
  if (!m_file.Open(temp, CFile::modeCreate | CFile::modeWrite, pError)) {
    DeleteFileW(temp);
    return FALSE;
  }
  m_temp = temp;
  return TRUE;
}

BOOL CFileSave::Commit() {
  if (m_temp.IsEmpty()) return FALSE;
  bool ok = true;
  try {
    m_file.Flush();
    m_file.Close();
  } catch (CException* e) {
    e->Delete();
    ok = false;
  }
  const std::string temp = AfxOsPath(m_temp);
  if (ok && m_replacing) {
    // Owner and group first: changing them may clear the set-id bits that
    // the mode then puts back. A process that may not give the file away
    // keeps at least the group when it belongs to it.
    if (::chown(temp.c_str(), m_uid, m_gid) != 0) (void)::chown(temp.c_str(), static_cast<uid_t>(-1), m_gid);
    ok = ::chmod(temp.c_str(), m_mode) == 0;
  }
  if (ok) ok = MoveFileExW(m_temp, m_target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!ok) {
    Discard();
    return FALSE;
  }
  m_temp.Empty();
  return TRUE;
}

void CFileSave::Discard() {
  m_file.Abort();
  if (!m_temp.IsEmpty()) DeleteFileW(m_temp);
  m_temp.Empty();
}

void CFileSave::RemoveLeftovers(LPCWSTR folder, LPCWSTR tempPrefix) {
  const std::string os = AfxOsPath(folder);
  const std::string prefix = CString(tempPrefix).Left(3).ToUtf8();
  AfxOsEachEntry(os.empty() ? "." : os.c_str(), [&](const std::string& name) {
    // prefix, one to four hexadecimal digits, ".TMP": what GetTempFileNameW makes
    if (name.size() < prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0) return;
    if (name.size() > prefix.size() + 8 || name.compare(name.size() - 4, 4, ".TMP") != 0) return;
    bool hex = true;
    for (size_t i = prefix.size(); i < name.size() - 4; ++i) hex = hex && IsHex(name[i]);
    if (!hex) return;
    const std::string full = os + "/" + name;
    struct stat st;
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
  });
}
