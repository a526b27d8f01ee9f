// Letter case at the OS boundary. Libraries made on a file system that
// ignores case name their folders and pictures in any case ("SUB2" on disk
// for "Sub2", "CHN.PNG" for "CHN.png"); here a name that does not exist as
// spelled is looked up, one component at a time, among the entries of its
// folder that match it ignoring case (docs/formats.md, "Letter case").
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/FileSystem.h"

namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameIgnoringCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return a[i] == 0 && i == b.size();
}

enum class Lookup { found, absent, unknown };

// The entry of `folder` that matches `name` ignoring case; among several
// the one that sorts first byte by byte, so the choice never depends on the
// order in which the OS lists them.
Lookup FindIgnoringCase(const std::string& folder, const std::string& name, std::string& match) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return Lookup::unknown;
  bool any = false;
  for (;;) {
    errno = 0;
    dirent* e = ::readdir(d);
    if (!e) break;
    if (!SameIgnoringCase(e->d_name, name)) continue;
    if (!any || match.compare(e->d_name) > 0) match = e->d_name;
    any = true;
  }
  const bool failed = errno != 0;
  ::closedir(d);
  if (any) return Lookup::found;
  return failed ? Lookup::unknown : Lookup::absent;
}

std::string FolderPart(const std::string& path) {
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) return std::string();
  return cut == 0 ? std::string("/") : path.substr(0, cut);
}

// How the components of `path` resolve; `resolved` receives the path with
// every component that exists in some case spelled as it is on disk.
Lookup Resolve(const std::string& path, std::string& resolved) {
  struct stat st;
  resolved = path;
  if (path.empty() || ::lstat(path.c_str(), &st) == 0) return Lookup::found;
  if (errno != ENOENT && errno != ENOTDIR) return Lookup::unknown;
  std::string out;
  size_t pos = 0;
  while (pos < path.size() && path[pos] == '/') out += path[pos++];
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(pos, end - pos);
    const std::string folder = out.empty() ? std::string() : (out.size() > 1 && out.back() == '/' ? out.substr(0, out.size() - 1) : out);
    std::string candidate = out + name;
    Lookup step = Lookup::found;
    if (name != "." && name != ".." && ::lstat(candidate.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        step = Lookup::unknown;
      } else {
        std::string match;
        step = FindIgnoringCase(folder, name, match);
        if (step == Lookup::found) candidate = out + match;
      }
    }
    if (step != Lookup::found) {
      // The rest keeps the spelling asked for: a new file gets that name.
      resolved = out + path.substr(pos);
      return step;
    }
    out = candidate;
    while (end < path.size() && path[end] == '/') out += path[end++];
    pos = end;
  }
  resolved = out;
  return Lookup::found;
}

}  // namespace

std::string AfxOsPath(LPCWSTR path) {
  CString p(path);
  p.Replace(u'\\', u'/');
  std::string resolved;
  Resolve(p.ToOsBytes(), resolved);
  return resolved;
}

std::string AfxOsPathAsSpelled(LPCWSTR path) {
  CString p(path);
  p.Replace(u'\\', u'/');
  return p.ToOsBytes();
}

BOOL AfxIsFileAbsent(LPCWSTR path) {
  if (!path || !*path) return FALSE;
  std::string resolved;
  if (Resolve(AfxOsPathAsSpelled(path), resolved) != Lookup::absent) return FALSE;
  struct stat st;
  if (::lstat(resolved.c_str(), &st) == 0 || errno != ENOENT) return FALSE;
  // Only a folder that is there and can be read in full can say that a name
  // is not in it; the folder itself must not be the part that is missing.
  const std::string folder = FolderPart(resolved);
  if (!folder.empty() && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return FALSE;
  const std::string name = resolved.substr(folder.empty() ? 0 : folder.size() + (folder == "/" ? 0 : 1));
  std::string match;
  return FindIgnoringCase(folder, name, match) == Lookup::absent;
}
