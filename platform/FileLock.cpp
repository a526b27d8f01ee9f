#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/FileExact.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"

namespace {
struct Held {
  int fd;
  int count;
  std::string path;  // as it was opened, for a lock file that is no longer there
};
// Locks held by this process, by the lock file's identity, so that two
// spellings of one path share one lock.
using Key = std::pair<dev_t, ino_t>;
std::mutex g_mutex;
// Never destroyed: a module's library still holding its lock is closed by
// the module's own exit handler, which may run after this file's statics
// would have been torn down (a host that exits without closing the module).
std::map<Key, Held>& HeldLocks() {
  static auto* held = new std::map<Key, Held>;
  return *held;
}

bool KeyOf(const std::string& path, Key& key) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  key = {st.st_dev, st.st_ino};
  return true;
}
}  // namespace

namespace {
// The permission bits a new lock file gets: the read and write bits of the
// file it guards, or of its folder when that file is not there yet, so that
// everyone who may write the guarded file may take the lock, whatever the
// umask of the first one who made it.
bool ModelOf(LPCWSTR modelPath, const std::string& lockOs, mode_t& mode, gid_t& gid) {
  struct stat st;
  const bool model = modelPath && *modelPath && ::stat(AfxOsPath(modelPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (!model && ::stat(AfxOsFolderOf(lockOs).c_str(), &st) != 0) return false;
  mode = st.st_mode & 0666;
  gid = st.st_gid;
  return true;
}

// The lock file opened for locking: for writing where the process may,
// else for reading (a shared lock file that only its owner may write still
// takes an flock); made when missing. Never through a link, and never
// waiting: a FIFO in its place would hold a reader's open until someone
// writes to it. -1 when it can be neither opened nor made.
int OpenLockFile(const std::string& os, LPCWSTR modelPath) {
  const int how = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = ::open(os.c_str(), O_RDWR | how);
    if (fd >= 0) return fd;
    if (errno == EACCES || errno == EPERM || errno == EROFS) return ::open(os.c_str(), O_RDONLY | how);
    if (errno != ENOENT) return -1;
    mode_t mode = 0644;
    gid_t gid = static_cast<gid_t>(-1);
    if (!ModelOf(modelPath, os, mode, gid)) return -1;
    fd = ::open(os.c_str(), O_RDWR | O_CREAT | O_EXCL | how, 0600);
    if (fd >= 0) {
      // The group of what it guards first (where the process belongs to
      // it), then the mode, which a change of group may have cut.
      (void)::fchown(fd, static_cast<uid_t>(-1), gid);
      (void)::fchmod(fd, mode | S_IRUSR | S_IWUSR);
      return fd;
    }
    if (errno != EEXIST) return -1;  // made by another meanwhile: open that one
  }
  return -1;
}
}  // namespace

BOOL AfxLockFile(LPCWSTR lockFilePath, DWORD waitMs, LPCWSTR modelPath) {
  const std::string os = AfxOsPath(lockFilePath);
  int fd = OpenLockFile(os, modelPath);
  // Only a regular file is a lock file: a link (ELOOP, not followed), a
  // FIFO, a folder or a device in its place is refused as what it is.
  const bool link = fd < 0 && (errno == ELOOP || errno == EISDIR);
  struct stat st;
  const bool known = fd >= 0 && ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    const bool other = link || (known && !S_ISREG(st.st_mode));
    if (fd >= 0) ::close(fd);
    SetLastError(other ? ERROR_BAD_FILE_TYPE : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const Key key{st.st_dev, st.st_ino};
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = HeldLocks().find(key);
    if (it != HeldLocks().end()) {
      ++it->second.count;
      ::close(fd);
      return TRUE;
    }
  }
  // Polled rather than blocking, so that the wait has an end.
  const DWORD stepMs = 20;
  for (DWORD waited = 0;; waited += stepMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) {
      ::close(fd);
      SetLastError(ERROR_LOCK_VIOLATION);
      return FALSE;
    }
    timespec pause{0, long(stepMs) * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  HeldLocks()[key] = Held{fd, 1, os};
  return TRUE;
}

void AfxUnlockFile(LPCWSTR lockFilePath) {
  const std::string os = AfxOsPath(lockFilePath);
  Key key;
  const bool there = KeyOf(os, key);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = there ? HeldLocks().find(key) : HeldLocks().end();
  // Someone removed or replaced the lock file while it was held: the lock
  // is still on the file that was opened, found by its path, so that it and
  // its descriptor are given back all the same.
  if (it == HeldLocks().end())
    it = std::find_if(HeldLocks().begin(), HeldLocks().end(), [&](const auto& h) { return h.second.path == os; });
  if (it == HeldLocks().end() || --it->second.count > 0) return;
  ::close(it->second.fd);  // closing the last descriptor releases the lock
  HeldLocks().erase(it);
}

BOOL AfxIsFileLocked(LPCWSTR lockFilePath) {
  Key key;
  if (!KeyOf(AfxOsPath(lockFilePath), key)) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  return HeldLocks().count(key) ? TRUE : FALSE;
}
