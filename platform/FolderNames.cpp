/*
 * Collects the keys of everything in a folder, in all its spellings at once, so that a later
 * lookup is one probe of a hash set. Read is ReadEach with a count of one; ReadEach splits each
 * path into parent and leaf, picks the parent's subfolders that spell the leaf and pours their
 * keys into one set. The answer is one-sided: Holds denies a name only after a complete reading.
 */
#include "platform/FolderNames.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileExact.h"
#include "platform/FileSystem.h"
#include "platform/NameMatch.h"
#include "platform/OsFileCalls.h"

namespace {
bool ListInto(const std::string& folder, const CNameKeys& keys, std::unordered_set<std::u16string>& into) {
  std::vector<std::u16string> found;
  return AfxOsEachEntry(folder.c_str(), [&](const std::string& name) {
    keys.KeysOf(name, found);
    for (std::u16string& k : found) into.insert(std::move(k));
  });
}

// Trailing slashes go first, so "lib/Sub1/" gives the leaf "Sub1"; a path of slashes alone leaves
// the leaf empty, which ReadEach turns away.
std::string Parent(const std::string& path, std::string& leaf) {
  size_t cut = path.find_last_not_of('/');
  std::string trimmed = cut == std::string::npos ? path : path.substr(0, cut + 1);
  size_t slash = trimmed.rfind('/');
  leaf = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  return AfxOsFolderOf(trimmed);
}
}  // namespace

BOOL CFolderNames::Read(LPCWSTR folder) {
  const CString one(folder);
  ReadEach(&one, this, 1);
  return m_complete ? TRUE : FALSE;
}

void CFolderNames::ReadEach(const CString folders[], CFolderNames names[], int count) {
  const CNameKeys keys;
  // The entries of each parent listed so far; none for one that could not
  // be read in full.
  std::map<std::string, std::optional<std::vector<std::string>>> listed;
  for (int i = 0; i < count; ++i) {
    CFolderNames& into = names[i];
    into.m_keys.clear();
    into.m_complete = false;
    std::string leaf;
    const std::string parent = Parent(AfxOsPath(folders[i]), leaf);
    if (leaf.empty() || leaf == "." || leaf == "..") continue;
    auto [at, added] = listed.try_emplace(parent);
    // A parent that failed keeps its empty optional, so later folders below it fail too without
    // another listing.
    if (added) {
      std::vector<std::string> entries;
      if (AfxOsEachEntry(parent.c_str(), [&](const std::string& name) { entries.push_back(name); }))
        at->second = std::move(entries);
    }
    if (!at->second) continue;
    const std::u16string wanted = AfxNameKey(CString::FromOsBytes(leaf));
    bool any = false, failed = false;
    for (const std::string& s : *at->second) {
      if (s != leaf && !keys.Matches(s, wanted)) continue;
      const std::string path = parent + "/" + s;
      struct stat st;
      // One unreadable spelling spoils the whole result, since the name sought might be in it;
      // m_keys then keeps what was read so far.
      if (AfxOsStat(path.c_str(), &st) != 0) {
        failed = true;
        break;
      }
      if (!S_ISDIR(st.st_mode)) continue;
      if (!ListInto(path, keys, into.m_keys)) {
        failed = true;
        break;
      }
      any = true;
    }
    into.m_complete = any && !failed;
  }
}

BOOL CFolderNames::Holds(const CString& name) const {
  if (!m_complete) return TRUE;
  return m_keys.count(AfxNameKey(name)) ? TRUE : FALSE;
}
