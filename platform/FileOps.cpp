/*
 * Copies files through a temporary file beside the destination, reads a file's status and splits
 * paths into their parts. Both copy functions run CheckCopy first, create the temporary file
 * themselves, then hand its descriptor to CopyThrough, which fills it and renames it into place.
 * They differ in who picks the temporary name: CopyFileW leaves that to mkstemp, while
 * AfxCopyFileVia takes one the caller chose beforehand, usually from AfxCopyTempName.
 */
#include "platform/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <atomic>
#include <ctime>
#include <string>

#include "platform/Exceptions.h"
#include "platform/FileExact.h"
#include "platform/FileSystem.h"
#include "platform/OsFileCalls.h"

namespace {
const char kCopyTempPrefix[] = ".vokcopy-";

// The copy itself, into the open temporary file `out` named tmpl, renamed
// over dst once it is complete on disk.
BOOL CopyThrough(const std::string& src, const std::string& dst, const std::string& tmpl, int out) {
  // From here on this function owns the descriptor and the temporary file: each failing path
  // closes the one and removes the other, so callers have nothing to tidy up.
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat ss;
  if (in < 0 || ::fstat(in, &ss) != 0) {
    if (in >= 0) ::close(in);
    ::close(out);
    ::unlink(tmpl.c_str());
    return FALSE;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) { ok = false; break; }
    if (r == 0) break;
    if (!AfxOsWriteAll(out, buf, static_cast<size_t>(r))) { ok = false; break; }
  }
  ::close(in);
  ::fchmod(out, ss.st_mode & 0777);  // the copy keeps the permissions where it can
  // The data must be on the disk before the rename. In the other order a crash could leave the
  // destination's name on a file whose contents never arrived.
  if (ok) ok = ::fsync(out) == 0;
  // Closed even after a failure, and checked, since a delayed write error may show up only now and
  // must stop the rename.
  if (::close(out) != 0) ok = false;
  if (ok) ok = ::rename(tmpl.c_str(), dst.c_str()) == 0;
  if (!ok) ::unlink(tmpl.c_str());
  return ok ? TRUE : FALSE;
}

// What every copy checks first; 1 go on, 0 fail, 2 nothing to do.
int CheckCopy(const std::string& src, const std::string& dst, BOOL bFailIfExists) {
  struct stat ss, ds;
  if (::stat(src.c_str(), &ss) != 0 || S_ISDIR(ss.st_mode)) return 0;
  bool dstExists = ::stat(dst.c_str(), &ds) == 0;
  // Tested before the same-file case, so copying a file onto itself with bFailIfExists fails
  // instead of returning 2. As stat follows links, a link to the source counts as the source.
  if (dstExists && bFailIfExists) return 0;
  if (dstExists && S_ISDIR(ds.st_mode)) return 0;
  // Opening the destination for writing would empty the source itself.
  if (dstExists && ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino) return 2;
  return 1;
}
}  // namespace

BOOL CopyFileW(LPCWSTR source, LPCWSTR destination, BOOL bFailIfExists) {
  if (!source || !*source || !destination || !*destination) return FALSE;
  std::string src = AfxOsPath(source), dst = AfxOsPath(destination);
  const int check = CheckCopy(src, dst, bFailIfExists);
  if (check != 1) return check == 2 ? TRUE : FALSE;
  // It has to be in the destination's folder because rename cannot cross file systems. For
  // /a/b.txt the template is /a/.vokcopy-XXXXXX, and mkstemp overwrites the six X in place while
  // creating the file.
  std::string tmpl = AfxOsFolderOf(dst) + "/" + kCopyTempPrefix + "XXXXXX";
  int out = ::mkstemp(tmpl.data());
  if (out < 0) return FALSE;
  return CopyThrough(src, dst, tmpl, out);
}

std::string AfxCopyTempName(const std::string& destinationOs) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned> counter{0};
  // The counter makes two calls within the same second start from different seeds. The arithmetic
  // is unsigned and simply wraps.
  unsigned long long seed = static_cast<unsigned long long>(::getpid()) * 6364136223846793005ULL +
                            static_cast<unsigned long long>(counter.fetch_add(1) + 1) * 1442695040888963407ULL +
                            static_cast<unsigned long long>(::time(nullptr));
  std::string name = AfxOsFolderOf(destinationOs) + "/" + kCopyTempPrefix;
  for (int i = 0; i < 6; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The higher bits are used because the low bits of such a sequence repeat after a few steps.
    // Subtracting 1 leaves out the string's terminator, so the index runs from 0 to 61.
    name += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
  }
  return name;
}

BOOL AfxCopyFileVia(LPCWSTR source, const std::string& destinationOs, const std::string& tempOs) {
  if (!source || !*source || destinationOs.empty() || tempOs.empty()) return FALSE;
  const std::string src = AfxOsPath(source);
  // With TRUE passed, an existing destination gives 0 even when it is the source itself, so the
  // result 2 does not occur here.
  if (CheckCopy(src, destinationOs, TRUE) != 1) return FALSE;
  // O_EXCL makes creation fail if the name is taken. That file is someone else's, so the failure
  // below returns without removing it.
  int out = ::open(tempOs.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) return FALSE;
  return CopyThrough(src, destinationOs, tempOs, out);
}

BOOL AfxGetFileStatus(LPCWSTR path, AFX_FILE_STATUS& status) {
  if (!path || !*path) return FALSE;
  std::string p = AfxOsPath(path);
  struct stat st;
  // Nothing is written to status until this succeeds. Links are followed, so the size and time are
  // those of the target.
  if (::stat(p.c_str(), &st) != 0) return FALSE;
  status.m_size = static_cast<LONGLONG>(st.st_size);
  status.m_mtime = st.st_mtime;
  status.m_attribute = GetFileAttributesW(path);
  status.m_szFullName = path;
  return TRUE;
}

int _wsplitpath_s(LPCWSTR path, WCHAR* drive, size_t driveSize, WCHAR* dir, size_t dirSize, WCHAR* fname,
                  size_t fnameSize, WCHAR* ext, size_t extSize) {
  struct Part { WCHAR* buf; size_t size; };
  Part parts[4] = {{drive, driveSize}, {dir, dirSize}, {fname, fnameSize}, {ext, extSize}};
  auto clear = [&] {
    for (Part& p : parts)
      if (p.buf && p.size) p.buf[0] = 0;
  };
  // A buffer and its size must be given together or left out together; either one alone is an
  // error.
  for (Part& p : parts)
    if ((p.buf == nullptr) != (p.size == 0)) {
      clear();
      return EINVAL;
    }
  if (!path) {
    clear();
    return EINVAL;
  }
  CString s(path);
  int n = s.GetLength(), start = 0;
  CString pieces[4];
  if (n >= 2 && s[1] == u':') {
    pieces[0] = s.Left(2);
    start = 2;
  }
  int lastSep = -1;
  for (int i = start; i < n; ++i)
    if (s[i] == u'\\' || s[i] == u'/') lastSep = i;
  if (lastSep >= 0) pieces[1] = s.Mid(start, lastSep + 1 - start);
  int nameStart = lastSep >= 0 ? lastSep + 1 : start;
  int dot = -1;
  // The search starts at the name, so a dot in a folder is not taken for an extension. A name such
  // as .profile comes out as an empty name with the extension .profile.
  for (int i = nameStart; i < n; ++i)
    if (s[i] == u'.') dot = i;
  if (dot >= 0) {
    pieces[2] = s.Mid(nameStart, dot - nameStart);
    pieces[3] = s.Mid(dot);
  } else {
    pieces[2] = s.Mid(nameStart);
  }
  // All parts are measured before any is copied, so a part that does not fit never leaves the
  // others half filled. The extension .txt needs room for 5.
  for (int i = 0; i < 4; ++i)
    if (parts[i].buf && static_cast<size_t>(pieces[i].GetLength()) + 1 > parts[i].size) {
      clear();
      return ERANGE;
    }
  for (int i = 0; i < 4; ++i)
    if (parts[i].buf) {
      for (int k = 0; k < pieces[i].GetLength(); ++k) parts[i].buf[k] = pieces[i][k];
      parts[i].buf[pieces[i].GetLength()] = 0;
    }
  return 0;
}
