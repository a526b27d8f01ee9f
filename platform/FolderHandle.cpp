#include "platform/FolderHandle.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/OsFileCalls.h"
#include "platform/LastError.h"

namespace {
// openat2 where the kernel has it: -1 with ENOSYS (or E2BIG, EINVAL from a
// kernel that knows the call but not the flags) means "walk by hand".
int OpenBeneathAtOnce(int parent, const std::string& relative) {
#ifdef SYS_openat2
  struct open_how how = {};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;  // the last part too: RESOLVE_NO_SYMLINKS
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, parent, relative.c_str(), &how, sizeof how));
#else
  (void)parent;
  (void)relative;
  errno = ENOSYS;
  return -1;
#endif
}
}  // namespace

bool CFolderHandle::IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

CFolderHandle::~CFolderHandle() { Close(); }

CFolderHandle::CFolderHandle(CFolderHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

CFolderHandle& CFolderHandle::operator=(CFolderHandle&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

void CFolderHandle::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

BOOL CFolderHandle::Open(const std::string& osPath) {
  Close();
  if (osPath.empty()) {
    errno = ENOENT;
    return FALSE;
  }
  m_fd = ::open(osPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return m_fd >= 0;
}

BOOL CFolderHandle::OpenBeneath(const CFolderHandle& parent, const std::string& relative) {
  Close();
  if (!parent.IsOpen()) {
    errno = EBADF;
    return FALSE;
  }
  // Every part plain: the walk never climbs, whatever the kernel offers.
  size_t start = 0;
  for (;;) {
    const size_t end = relative.find('/', start);
    if (!IsPlainName(relative.substr(start, end == std::string::npos ? std::string::npos : end - start))) {
      errno = EINVAL;
      return FALSE;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const int fd = OpenBeneathAtOnce(parent.m_fd, relative);
  if (fd >= 0) {
    m_fd = fd;
    return TRUE;
  }
  if (errno != ENOSYS && errno != E2BIG && errno != EINVAL) return FALSE;
  int at = parent.m_fd;
  start = 0;
  for (;;) {
    const size_t end = relative.find('/', start);
    const std::string part = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const int next = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    int saved = errno;
    // O_NOFOLLOW with O_DIRECTORY on a link gives ENOTDIR on some kernels.
    struct stat st;
    if (next < 0 && saved == ENOTDIR && ::fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode))
      saved = ELOOP;
    if (at != parent.m_fd) ::close(at);
    if (next < 0) {
      errno = saved;
      return FALSE;
    }
    at = next;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  m_fd = at;
  return TRUE;
}

BOOL CFolderHandle::Exists(const std::string& name) const {
  struct stat st;
  return IsOpen() && IsPlainName(name) && ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

BOOL CFolderHandle::IsRegularFile(const std::string& name) const {
  struct stat st;
  return IsOpen() && IsPlainName(name) && ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(st.st_mode);
}

BOOL CFolderHandle::Remove(const std::string& name) const {
  if (!IsOpen() || !IsPlainName(name)) {
    errno = EINVAL;
    return FALSE;
  }
  // Without AT_REMOVEDIR a folder is refused by the OS itself.
  return ::unlinkat(m_fd, name.c_str(), 0) == 0;
}

BOOL CFolderHandle::RenameNoReplace(const std::string& from, const std::string& to) const {
  if (!IsOpen() || !IsPlainName(from) || !IsPlainName(to)) {
    errno = EINVAL;
    return FALSE;
  }
  if (::renameat2(m_fd, from.c_str(), m_fd, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
  if (errno != EINVAL && errno != ENOSYS) return FALSE;
  // A file system without the flag: a hard link fails on a taken name just
  // the same (and links no link's target: linkat without AT_SYMLINK_FOLLOW),
  // and the old name goes only once the new one is there.
  if (::linkat(m_fd, from.c_str(), m_fd, to.c_str(), 0) != 0) return FALSE;
  ::unlinkat(m_fd, from.c_str(), 0);
  return TRUE;
}

int CFolderHandle::CreateFile(const std::string& name, int mode) const {
  if (!IsOpen() || !IsPlainName(name)) {
    errno = EINVAL;
    return -1;
  }
  return ::openat(m_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int CFolderHandle::OpenFileForReading(const std::string& name) const {
  if (!IsOpen() || !IsPlainName(name)) {
    errno = EINVAL;
    return -1;
  }
  const int fd = ::openat(m_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

BOOL CFolderHandle::Sync() const {
  if (!IsOpen()) return FALSE;
  return ::fsync(m_fd) == 0 || errno == EINVAL || errno == EROFS;
}

BOOL CFolderHandle::CopyIn(LPCWSTR source, const std::string& name, const std::string& tempName) const {
  // The reason of the first call that failed is left as the last error, so
  // that an editor can say why (the disk full, no permission).
  int why = 0;
  auto fail = [&why](int err) {
    if (!why) why = err ? err : EIO;
    return false;
  };
  if (!source || !*source) return FALSE;
  if (Exists(name)) {
    SetLastError(AfxErrorFromErrno(EEXIST));
    return FALSE;
  }
  const int in = ::open(AfxOsPath(source).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat ss;
  if (in < 0) {
    SetLastError(AfxErrorFromErrno(errno));
    return FALSE;
  }
  if (::fstat(in, &ss) != 0 || !S_ISREG(ss.st_mode)) {
    ::close(in);
    SetLastError(AfxErrorFromErrno(EINVAL));
    return FALSE;
  }
  const int out = CreateFile(tempName, 0600);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    SetLastError(AfxErrorFromErrno(err));
    return FALSE;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    const ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = r == 0 || fail(errno);
      break;
    }
    if (!AfxOsWriteAll(out, buf, static_cast<size_t>(r))) {
      ok = fail(errno);
      break;
    }
  }
  ::close(in);
  ::fchmod(out, ss.st_mode & 0777);  // the copy keeps the permissions where it can
  if (ok && ::fsync(out) != 0) ok = fail(errno);
  if (::close(out) != 0 && ok) ok = fail(errno);
  // Never over a file that appeared meanwhile: it stays, and the copy goes.
  if (ok && !RenameNoReplace(tempName, name)) ok = fail(errno);
  if (!ok) {
    Remove(tempName);
    SetLastError(AfxErrorFromErrno(why));
  }
  return ok ? TRUE : FALSE;
}
