// Spellings at the OS boundary. Libraries made elsewhere name their folders
// and pictures in any letter case ("SUB2" on disk for "Sub2", "CHN.PNG" for
// "CHN.png"), in decomposed Unicode or in the bytes of a code page
// (platform/NameMatch.h); here a name that does not exist as spelled is
// looked up, one component at a time, among the entries of its folder that
// are spellings of it (docs/formats.md, "Letter case and other spellings").
// A folder spelled in several ways ("Sub1" and "SUB1" side by side) is one
// folder: a name is looked for in each of them.
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FolderMemo.h"
#include "platform/OsFileCalls.h"

namespace {

// found: the path is there; absent: its folder is there, was read in full
// and holds no spelling of the last name; noFolder: a folder on the way is
// not there; unknown: something could not be read.
enum class Lookup { found, absent, noFolder, unknown };

// Of two outcomes of different spellings, the one that says most.
Lookup Better(Lookup a, Lookup b) {
  auto rank = [](Lookup l) { return l == Lookup::found ? 3 : l == Lookup::unknown ? 2 : l == Lookup::absent ? 1 : 0; };
  return rank(a) >= rank(b) ? a : b;
}

struct Component {
  std::string name;
  std::string separators;  // what follows it in the path
};

std::string Rest(const std::vector<Component>& parts, size_t i) {
  std::string rest;
  for (size_t k = i; k < parts.size(); ++k) rest += parts[k].name + parts[k].separators;
  return rest;
}

std::string Bare(const std::string& out) {
  if (out.empty()) return std::string();
  return out.size() > 1 && out.back() == '/' ? out.substr(0, out.size() - 1) : out;
}

// Resolves parts[i..] below `out`. The exact spelling is tried first, then
// the others in byte order; `resolved` is the first path found or, when
// none is, the one through the first spelling (a new file gets that name).
Lookup Walk(const std::string& out, const std::vector<Component>& parts, size_t i, std::string& resolved) {
  if (i == parts.size()) {
    resolved = out;
    return Lookup::found;
  }
  const Component& part = parts[i];
  const bool last = i + 1 == parts.size();
  const std::string exact = out + part.name;
  struct stat st;
  bool exactThere = part.name == "." || part.name == ".." || AfxOsLstat(exact.c_str(), &st) == 0;
  if (!exactThere && errno != ENOENT && errno != ENOTDIR) {
    resolved = out + Rest(parts, i);
    return Lookup::unknown;
  }
  Lookup outcome = Lookup::noFolder;
  bool haveFirst = false;
  if (exactThere) {
    outcome = Walk(exact + part.separators, parts, i + 1, resolved);
    // A file that is there is the answer; so is a dot, which has no
    // other spellings.
    if (outcome == Lookup::found || last || part.name == "." || part.name == "..") return outcome;
    haveFirst = true;
  }
  std::vector<std::string> spellings;
  if (!AfxFindSpellings(Bare(out), part.name, spellings)) {
    if (!haveFirst) resolved = out + Rest(parts, i);
    return Better(outcome, Lookup::unknown);
  }
  for (const std::string& spelling : spellings) {
    std::string through;
    const Lookup step = Walk(out + spelling + part.separators, parts, i + 1, through);
    if (step == Lookup::found) {
      resolved = through;
      return step;
    }
    if (!haveFirst) {
      resolved = through;
      haveFirst = true;
    }
    outcome = Better(outcome, step);
  }
  if (!haveFirst) {
    // The rest keeps the spelling asked for.
    resolved = out + Rest(parts, i);
    return last ? Lookup::absent : Lookup::noFolder;
  }
  return outcome;
}

// How the components of `path` resolve; `resolved` receives the path with
// every component that exists in some spelling spelled as it is on disk.
Lookup Resolve(const std::string& path, std::string& resolved) {
  struct stat st;
  resolved = path;
  if (path.empty() || AfxOsLstat(path.c_str(), &st) == 0) return Lookup::found;
  if (errno != ENOENT && errno != ENOTDIR) return Lookup::unknown;
  std::string lead;
  size_t pos = 0;
  while (pos < path.size() && path[pos] == '/') lead += path[pos++];
  std::vector<Component> parts;
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    Component c{path.substr(pos, end - pos), std::string()};
    while (end < path.size() && path[end] == '/') c.separators += path[end++];
    parts.push_back(c);
    pos = end;
  }
  return Walk(lead, parts, 0, resolved);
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
  // Only a folder that is there and can be read in full, in each of its
  // spellings, can say that a name is not in it; the folder itself must not
  // be the part that is missing.
  return Resolve(AfxOsPathAsSpelled(path), resolved) == Lookup::absent;
}
