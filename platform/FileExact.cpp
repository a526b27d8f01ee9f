#include "platform/FileExact.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

BOOL AfxOsExists(const std::string& osPath) {
  struct stat st;
  return !osPath.empty() && ::lstat(osPath.c_str(), &st) == 0;
}

BOOL AfxOsRemove(const std::string& osPath) {
  struct stat st;
  if (osPath.empty() || ::lstat(osPath.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
  return ::unlink(osPath.c_str()) == 0;
}

BOOL AfxOsRenameNoReplace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FALSE;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
  if (errno != EINVAL && errno != ENOSYS) return FALSE;
  // A file system without the flag: a hard link fails on a taken name just
  // the same, and the old name goes only once the new one is there.
  if (::link(from.c_str(), to.c_str()) != 0) return FALSE;
  ::unlink(from.c_str());
  return TRUE;
}

BOOL AfxOsSyncFolder(const std::string& osFolder) {
  const int fd = ::open(osFolder.empty() ? "." : osFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FALSE;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  ::close(fd);
  return ok ? TRUE : FALSE;
}

std::string AfxOsFolderOf(const std::string& osPath) {
  const size_t cut = osPath.rfind('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : osPath.substr(0, cut);
}
