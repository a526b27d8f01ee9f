/*
 * Maps the framework's file calls onto POSIX descriptors, and gives the same interface over a byte
 * vector in memory. A file on disk becomes usable once Open or Attach has accepted a regular file
 * and stored its descriptor; the data calls then work at the position the OS keeps for that
 * descriptor, and raise an exception through ThrowOsError when there is none. Close reports a late
 * error, while Abort and the destructor drop it. The memory file keeps its own position and never
 * touches the descriptor it inherits.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/FileFaults.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/OsFileCalls.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

int AfxFileCauseFromErrno(int err) {
  // An error not listed falls to genericException. EBADF is one of these, so using a closed file
  // raises genericException with EBADF as its OS error.
  switch (err) {
    case 0: return CFileException::none;
    case ENOENT: return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return CFileException::badPath;
    case EMFILE:
    case ENFILE: return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO: return CFileException::accessDenied;
    case ENOSPC:
    case EDQUOT: return CFileException::diskFull;
    case EIO: return CFileException::hardIO;
    case ESPIPE:
    case EOVERFLOW: return CFileException::badSeek;
    case EBUSY:
    case ETXTBSY: return CFileException::sharingViolation;
    default: return CFileException::genericException;
  }
}

CFile::CFile(LPCWSTR fileName, UINT openFlags) {
  // The record is made first so that Open can fill it in. On failure it is thrown as a pointer and
  // belongs to whoever catches it; on success it is deleted here.
  CFileException* e = new CFileException;
  if (!Open(fileName, openFlags, e)) throw e;
  e->Delete();
}

// A destructor must not throw, hence Abort and not Close. The call reaches CFile's own Abort even
// for a derived object, whose part is already gone by then.
CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* pError) {
  if (m_fd >= 0) Abort();
  m_strFilePath = fileName;
  // Every refusal goes through here, so the thread's last error and the caller's record both come
  // from one errno value.
  auto fail = [&](int err) -> BOOL {
    SetLastError(AfxErrorFromErrno(err));
    if (pError) {
      pError->m_cause = AfxFileCauseFromErrno(err);
      pError->m_lOsError = err;
      pError->m_strFileName = fileName;
    }
    return FALSE;
  };
  if (!fileName || !*fileName) return fail(ENOENT);

  int flags = O_CLOEXEC;
  // The low two bits pick the access, and a value of 3 opens for both. For example, modeCreate
  // with modeWrite (0x1001) gives O_WRONLY, O_CREAT and O_TRUNC; adding modeNoTruncate drops
  // O_TRUNC, so existing contents stay.
  switch (openFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  std::string os = AfxOsPath(fileName);
  // Only regular files are files here. Opening without waiting keeps a
  // FIFO or a device from stalling the caller before it can be refused;
  // opening for writing refuses them before anything is truncated.
  struct stat st;
  if (AfxOsStat(os.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
  int fd;
  do {
    fd = AfxOsOpen(os.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(errno);
  // The name may have changed what it stands for since the check above.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Stored only after the checks have passed, so a failed Open leaves the object closed.
  m_fd = fd;
  return TRUE;
}

BOOL CFile::Attach(int fd, LPCWSTR fileName) {
  if (m_fd >= 0) Abort();
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The descriptor is taken over even on failure, so the caller must not close it again.
    if (fd >= 0) ::close(fd);
    return FALSE;
  }
  m_strFilePath = fileName;
  m_fd = fd;
  return TRUE;
}

CString CFile::GetFileName() const {
  int cut = -1;
  for (int i = 0; i < m_strFilePath.GetLength(); ++i)
    if (m_strFilePath[i] == u'\\' || m_strFilePath[i] == u'/') cut = i;
  return m_strFilePath.Mid(cut + 1);
}

void CFile::ThrowOsError(int err) const {
  AfxThrowFileException(AfxFileCauseFromErrno(err), err, m_strFilePath);
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0) ThrowOsError(EBADF);
  BYTE* p = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOsError(errno);
    }
    // Zero bytes means the end of the file; a short read before that just goes round again.
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0) ThrowOsError(EBADF);
  if (count == 0) return;
  // Asked after the empty write has returned, so writing nothing does not use up a planned
  // failure.
  if (AfxTestShouldFailFileWrite()) ThrowOsError(ENOSPC);
  const BYTE* p = static_cast<const BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes written by earlier rounds stay in the file, and the position has moved past them.
      ThrowOsError(errno);
    }
    done += static_cast<UINT>(n);
  }
}

void CFile::Flush() {
  if (m_fd < 0) return;
  if (AfxTestShouldFailFileWrite()) ThrowOsError(EIO);
  // EINVAL and EROFS mean the descriptor does not support syncing, which is not treated as lost
  // data.
  if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) ThrowOsError(errno);
}

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  // Forgotten before the close, so that the file counts as closed even if an exception follows,
  // and the destructor cannot close a number the OS has since given to another file.
  m_fd = -1;
  // A delayed write error can surface only here.
  if (::close(fd) != 0 && errno != EINTR) ThrowOsError(errno);
}

void CFile::Abort() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_fd < 0) ThrowOsError(EBADF);
  int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  // The cause is set directly because seeking before the start gives EINVAL, which the errno table
  // would turn into genericException.
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFilePath);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) ThrowOsError(EBADF);
  off_t r = ::lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) ThrowOsError(errno);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
  if (m_fd < 0) ThrowOsError(EBADF);
  struct stat st;
  if (::fstat(m_fd, &st) != 0) ThrowOsError(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
  if (m_fd < 0) ThrowOsError(EBADF);
  // The position does not move: after cutting a file to 10 bytes with the position at 50, the next
  // write still starts at 50. The memory file differs here.
  if (::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0) ThrowOsError(errno);
}

CMemFile::CMemFile(const BYTE* data, SIZE_T size) : m_data(data, data + size) {}

BOOL CMemFile::Open(LPCWSTR, UINT, CFileException* pError) {
  if (pError) pError->m_cause = CFileException::genericException;
  return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // Seek may have put the position past the end, where the plain subtraction would wrap round.
  // With 10 bytes and the position at 8, a request for 5 gets 2.
  SIZE_T left = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
  UINT n = static_cast<UINT>(left < count ? left : count);
  if (n) std::memcpy(buffer, m_data.data() + m_pos, n);
  m_pos += n;
  return n;
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  // Growing fills any gap with zeros. With 4 bytes and the position at 6, writing 2 makes the size
  // 8 and leaves bytes 4 and 5 zero.
  if (m_pos + count > m_data.size()) m_data.resize(m_pos + count);
  std::memcpy(m_data.data() + m_pos, buffer, count);
  m_pos += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = from == begin ? 0 : from == current ? static_cast<LONGLONG>(m_pos) : static_cast<LONGLONG>(m_data.size());
  LONGLONG to = base + offset;
  if (to < 0) AfxThrowFileException(CFileException::badSeek, EINVAL);
  m_pos = static_cast<SIZE_T>(to);
  return m_pos;
}

void CMemFile::SetLength(ULONGLONG newLength) {
  m_data.resize(static_cast<SIZE_T>(newLength));
  // A position beyond the new end is pulled back to it, so a later write leaves no gap.
  if (m_pos > m_data.size()) m_pos = m_data.size();
}
