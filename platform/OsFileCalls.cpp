/*
 * Wraps the OS file calls so that those naming a path add to one process-wide counter before they
 * run, whether or not they succeed. Folder entries have a counter of their own.
 */
#include "platform/OsFileCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<unsigned long long> g_calls{0};
std::atomic<unsigned long long> g_entries{0};
void Count() { g_calls.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

int AfxOsStat(const char* path, struct stat* st) {
  Count();
  return ::stat(path, st);
}

int AfxOsLstat(const char* path, struct stat* st) {
  Count();
  return ::lstat(path, st);
}

int AfxOsAccess(const char* path, int mode) {
  Count();
  return ::access(path, mode);
}

DIR* AfxOsOpenDir(const char* path) {
  Count();
  return ::opendir(path);
}

bool AfxOsEachEntry(const char* folder, const std::function<void(const std::string&)>& each) {
  DIR* d = AfxOsOpenDir(folder);
  if (!d) return false;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells them apart, and the
    // callback may have changed it since the last round.
    errno = 0;
    dirent* e = ::readdir(d);
    if (!e) break;
    const std::string name = e->d_name;
    g_entries.fetch_add(1, std::memory_order_relaxed);
    if (name != "." && name != "..") each(name);
  }
  // Taken before closedir, which may itself set errno.
  const bool failed = errno != 0;
  ::closedir(d);
  return !failed;
}

int AfxOsOpen(const char* path, int flags, int mode) {
  Count();
  return ::open(path, flags, mode);
}

bool AfxOsWriteAll(int fd, const void* bytes, size_t n) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After a short write, say 4 of 10 bytes, the next round offers the remaining 6.
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

unsigned long long afxtest::OsFileCalls() { return g_calls.load(std::memory_order_relaxed); }
unsigned long long afxtest::OsFolderEntriesRead() { return g_entries.load(std::memory_order_relaxed); }
