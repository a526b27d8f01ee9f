#include "platform/FileSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileReplace.h"
#include "platform/FileSystem.h"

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

bool IsPlain(const std::string& leaf) { return !leaf.empty() && leaf != "." && leaf != ".." && leaf.find('/') == std::string::npos; }

// The folder and last component of an OS path ("." for a bare name).
void Split(const std::string& os, std::string& folder, std::string& leaf) {
  const size_t cut = os.rfind('/');
  folder = cut == std::string::npos ? "." : cut == 0 ? "/" : os.substr(0, cut);
  leaf = cut == std::string::npos ? os : os.substr(cut + 1);
}

int OpenFolderAt(int at, const std::string& folder) {
  return ::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A link that may lead a save to its target: one the saving user or the
// superuser made (nobody else can own a link), and that is not also linked
// from somewhere else.
bool MayFollow(const struct stat& link) { return (link.st_uid == ::geteuid() || link.st_uid == 0) && link.st_nlink == 1; }

// Links followed one after another at most, as the OS allows.
const int kMaxLinks = 40;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The folder of the file a save replaces, open, with folder and leaf set to
// its path and name: the path's own folder, or a followed link's target's
// (see MayFollow), link after link. -1 with the cause and errno when the
// path leads nowhere a save may go: a link to nothing, a link not to be
// followed, a folder that cannot be opened.
int FolderOfTarget(std::string& folder, std::string& leaf, int& cause, int& err) {
  int dir = OpenFolderAt(AT_FDCWD, folder);
  if (dir < 0) {
    err = errno;
    cause = AfxFileCauseFromErrno(err);
    return -1;
  }
  auto fail = [&](int why, int number) {
    ::close(dir);
    cause = why;
    err = number;
    return -1;
  };
  for (int links = 0;; ++links) {
    struct stat st;
    if (::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // Nothing under the path's own name is a new file; nothing at a
      // link's target is a link to nothing, which names no file to save.
      if (errno == ENOENT && links == 0) return dir;
      return fail(errno == ENOENT ? CFileException::badPath : AfxFileCauseFromErrno(errno), errno);
    }
    if (!S_ISLNK(st.st_mode)) return dir;
    // The link's target is the file; replacing the link would leave
    // everyone else who reaches the target through it with the old one.
    char text[4096];
    const ssize_t n = ::readlinkat(dir, leaf.c_str(), text, sizeof text);
    std::string linkFolder, linkLeaf;
    if (n > 0 && static_cast<size_t>(n) < sizeof text) Split(std::string(text, static_cast<size_t>(n)), linkFolder, linkLeaf);
    if (!MayFollow(st)) return fail(CFileException::accessDenied, ELOOP);
    if (links == kMaxLinks || !IsPlain(linkLeaf)) return fail(CFileException::badPath, ELOOP);
    const int next = OpenFolderAt(dir, linkFolder);
    if (next < 0) return fail(CFileException::badPath, errno);
    ::close(dir);
    dir = next;
    if (linkFolder[0] == '/')
      folder = linkFolder;
    else if (linkFolder != ".")
      folder = folder + "/" + linkFolder;
    leaf = linkLeaf;
  }
}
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
  std::string folder, leaf;
  Split(AfxOsPath(path), folder, leaf);
  if (!IsPlain(leaf)) return Fail(pError, CFileException::badPath, EINVAL, path);
  int why = CFileException::none, number = 0;
  const int dir = FolderOfTarget(folder, leaf, why, number);
  if (dir < 0) return Fail(pError, why, number, path);
  struct stat st;
  auto refuse = [&](int cause, int err) {
    ::close(dir);
    return Fail(pError, cause, err, path);
  };
  m_replacing = ::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (m_replacing) {
    if (!S_ISREG(st.st_mode)) return refuse(CFileException::accessDenied, S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
    // A new file renamed over one of several names of the file would leave
    // the other names with the old content: such a file is not replaced.
    if (st.st_nlink > 1) return refuse(CFileException::accessDenied, EMLINK);
    // Read-only as its owner set it, whoever runs this.
    if ((st.st_mode & 0222) == 0 || ::faccessat(dir, leaf.c_str(), W_OK, 0) != 0)
      return refuse(CFileException::accessDenied, EROFS);
    m_mode = st.st_mode & 07777;
    m_uid = st.st_uid;
    m_gid = st.st_gid;
    m_old = st;
  }
  // A file that replaces another is private until it takes the old one's
  // mode, so that nobody opens it for writing in between; a new one gets
  // what the umask gives.
  std::string temp;
  const int fd = AfxCreateTempFileAt(dir, tempPrefix, m_replacing ? 0600 : 0666, temp);
  if (fd < 0) return refuse(CFileException::accessDenied, errno ? errno : EACCES);
  const int writer = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  const CString tempPath = AfxPathFromOs(folder + "/" + temp);
  m_folder = dir;
  m_fd = fd;
  m_tempName = temp;
  if (writer < 0 || !m_file.Attach(writer, tempPath)) {
    const int err = errno;
    Discard();
    return Fail(pError, AfxFileCauseFromErrno(err), err, path);
  }
  m_leaf = leaf;
  m_target = AfxPathFromOs(folder + "/" + leaf);
  return TRUE;
}

BOOL CFileSave::Commit() {
  if (m_fd < 0) return FALSE;
  bool ok = true;
  try {
    m_file.Flush();
    m_file.Close();
  } catch (CException* e) {
    e->Delete();
    ok = false;
  }
  if (ok && m_replacing) {
    // Owner and group first: changing them may clear the set-id bits that
    // the mode then puts back. A process that may not give the file away
    // keeps at least the group when it belongs to it.
    if (::fchown(m_fd, m_uid, m_gid) != 0) (void)::fchown(m_fd, static_cast<uid_t>(-1), m_gid);
    ok = ::fchmod(m_fd, m_mode) == 0 && (::fsync(m_fd) == 0 || errno == EINVAL || errno == EROFS);
  }
  // The name must still hold the file written: someone who may write to the
  // folder can have put something else there meanwhile, which the rename
  // would then put in the target's place.
  struct stat mine, named;
  ok = ok && ::fstat(m_fd, &mine) == 0 && ::fstatat(m_folder, m_tempName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
       SameFile(mine, named);
  ok = ok && PutInPlace(mine);
  if (!ok) {
    Discard();
    return FALSE;
  }
  m_tempName.clear();
  // The rename itself on the disk, and then the check that it put this very
  // file in place: a name replaced between the check above and the rename
  // is a save that did not happen.
  const bool synced = ::fsync(m_folder) == 0 || errno == EINVAL || errno == EROFS;
  const bool landed = ::fstatat(m_folder, m_leaf.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(mine, named);
  Discard();
  return synced && landed ? TRUE : FALSE;
}

bool CFileSave::PutInPlace(const struct stat& mine) {
  const char* temp = m_tempName.c_str();
  const char* target = m_leaf.c_str();
  // An old file is exchanged with the new one in one step, so that if the
  // name turns out not to have held the new file after all (replaced
  // between the check and the exchange), the old file goes back where it
  // was instead of being lost under what someone else put there.
  if (m_replacing && ::renameat2(m_folder, temp, m_folder, target, RENAME_EXCHANGE) == 0) {
    struct stat named;
    if (::fstatat(m_folder, target, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(mine, named)) {
      // The old file, now under the temporary name (unless someone put
      // something else there meanwhile, which is theirs).
      if (::fstatat(m_folder, temp, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(m_old, named))
        ::unlinkat(m_folder, temp, 0);
      return true;
    }
    (void)::renameat2(m_folder, temp, m_folder, target, RENAME_EXCHANGE);
    return false;
  }
  if (m_replacing && errno != EINVAL && errno != ENOSYS && errno != ENOENT) return false;
  // A file system that cannot exchange names: the plain rename. An old
  // file that went meanwhile leaves a new name, as below.
  if (m_replacing && errno != ENOENT) return ::renameat(m_folder, temp, m_folder, target) == 0;
  // A new name: never over a file someone made there meanwhile, which is
  // theirs (the save then fails and says so).
  if (::renameat2(m_folder, temp, m_folder, target, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::linkat(m_folder, temp, m_folder, target, 0) != 0) return false;
  ::unlinkat(m_folder, temp, 0);
  return true;
}

void CFileSave::RemoveTemp() {
  if (m_tempName.empty() || m_folder < 0) return;
  struct stat mine, named;
  if (m_fd >= 0 && ::fstat(m_fd, &mine) == 0 &&
      ::fstatat(m_folder, m_tempName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(mine, named))
    ::unlinkat(m_folder, m_tempName.c_str(), 0);
  m_tempName.clear();
}

void CFileSave::Discard() {
  m_file.Abort();
  RemoveTemp();
  if (m_fd >= 0) ::close(m_fd);
  if (m_folder >= 0) ::close(m_folder);
  m_fd = m_folder = -1;
}

void CFileSave::RemoveLeftovers(LPCWSTR folder, LPCWSTR tempPrefix) {
  const std::string os = AfxOsPath(folder);
  const int dir = OpenFolderAt(AT_FDCWD, os.empty() ? "." : os);
  if (dir < 0) return;
  const std::string prefix = CString(tempPrefix).Left(3).ToUtf8();
  const int listing = ::dup(dir);
  DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!d && listing >= 0) ::close(listing);
  while (dirent* e = d ? ::readdir(d) : nullptr) {
    const std::string name = e->d_name;
    // prefix, one to four hexadecimal digits, ".TMP": what GetTempFileNameW makes
    if (name.size() < prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.size() > prefix.size() + 8 || name.compare(name.size() - 4, 4, ".TMP") != 0) continue;
    bool hex = true;
    for (size_t i = prefix.size(); i < name.size() - 4; ++i) hex = hex && IsHex(name[i]);
    if (!hex) continue;
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) ::unlinkat(dir, name.c_str(), 0);
  }
  if (d) ::closedir(d);
  ::close(dir);
}
