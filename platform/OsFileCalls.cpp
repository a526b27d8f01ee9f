#include "platform/OsFileCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<unsigned long long> g_calls{0};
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

int AfxOsOpen(const char* path, int flags, int mode) {
  Count();
  return ::open(path, flags, mode);
}

unsigned long long afxtest::OsFileCalls() { return g_calls.load(std::memory_order_relaxed); }
