/*
 * Creates uniquely named temporary files, and moves and deletes files, which together let a caller
 * write a new version aside and then put it in place. Both temporary-file functions walk the same
 * sequence of numbers from NameSeed, turn each into a name with TempLeaf, and let exclusive
 * creation decide whether that name is free.
 */
#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/FileExact.h"
#include "platform/FileSystem.h"

namespace {
// The names a process tries in turn: they start from the process and a
// counter, so two processes saving into one folder do not collide on their
// first try.
unsigned NameSeed() {
  static std::atomic<unsigned> counter{0};
  return static_cast<unsigned>(::getpid()) * 2654435761u + counter.fetch_add(1) * 40503u;
}

// For the prefix vok and the number 0x1A2B this gives vok1A2B.TMP.
std::string TempLeaf(const CString& prefix, UINT n) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", n);
  return (prefix + CString::FromUtf8(hex) + u".TMP").ToUtf8();
}
}  // namespace

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, CString& tempFileName) {
  CString folder(pathName);
  if (folder.IsEmpty()) return 0;
  WCHAR last = folder[folder.GetLength() - 1];
  if (last != u'\\' && last != u'/') folder += u'\\';
  const CString prefix = CString(prefixString).Left(3);
  if (unique) {
    tempFileName = folder + CString::FromUtf8(TempLeaf(prefix, unique));  // the caller's number: the name only, no file made
    return unique;
  }
  const unsigned seed = NameSeed();
  for (unsigned attempt = 0; attempt < 0x10000; ++attempt) {
    // Masking to 16 bits makes the loop visit each number once, wrapping at the top: from 0xFFFF
    // it goes to 0, which is skipped because a result of 0 means failure, and then to 1.
    UINT n = (seed + attempt) & 0xFFFF;
    if (n == 0) continue;
    CString name = folder + CString::FromUtf8(TempLeaf(prefix, n));
    int fd = ::open(AfxOsPath(name).c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      tempFileName = name;
      return n;
    }
    // Any error but a taken name, such as a missing folder, would recur for every number.
    if (errno != EEXIST) return 0;
  }
  return 0;
}

int AfxCreateTempFileAt(int folderFd, LPCWSTR prefixString, mode_t mode, std::string& tempName) {
  const CString prefix = CString(prefixString).Left(3);
  const unsigned seed = NameSeed();
  for (unsigned attempt = 0; attempt < 0x10000; ++attempt) {
    UINT n = (seed + attempt) & 0xFFFF;
    if (n == 0) continue;
    const std::string leaf = TempLeaf(prefix, n);
    // Resolved against the open folder, so the file lands there even if the folder's path has
    // changed meanwhile. The caller owns the returned descriptor, and tempName gets the bare name
    // without a folder.
    int fd = ::openat(folderFd, leaf.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) {
      tempName = leaf;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  if (!existingFileName || !*existingFileName || !newFileName || !*newFileName) return FALSE;
  std::string from = AfxOsPath(existingFileName), to = AfxOsPath(newFileName);
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    struct stat st;
    // With lstat, a link whose target is missing still counts as a taken name.
    if (::lstat(to.c_str(), &st) == 0) return FALSE;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) return FALSE;
  if (flags & MOVEFILE_WRITE_THROUGH) AfxOsSyncFolder(AfxOsFolderOf(to));
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
  if (!fileName || !*fileName) return FALSE;
  // A link is removed itself, not its target.
  return ::unlink(AfxOsPath(fileName).c_str()) == 0;
}
